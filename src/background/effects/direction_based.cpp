/*
 * Keeps directionVector, a unit vector in the xy plane, in step with directionDegrees. Each
 * constructor registers a callback control on the degrees parameter, owned by controls_, which
 * reruns UpdateDirection whenever the degrees are announced, and also computes the vector once at
 * once. WriteBody and Read store amount and degrees in the same order before handing on to the
 * effect level.
 */
#include "background/effects/direction_based.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

DS_DirectionBased::DS_DirectionBased()
{
    Watch();
    UpdateDirection();
}

DS_DirectionBased::DS_DirectionBased(const DS_DirectionBased& other)
    : DS_FX_Constructor(other), amount(other.amount), directionDegrees(other.directionDegrees)
{
    // The copy's controls_ starts empty, so it registers its own callback on its own degrees.
    Watch();
    UpdateDirection();
}

void DS_DirectionBased::Watch()
{
    auto control = std::make_unique<SmartCalbackCtrl<DS_DirectionBased>>(&DS_DirectionBased::UpdateDirection, this,
                                                                         &directionDegrees);
    directionDegrees.AddControl(control.get());
    controls_.Add(std::move(control));
}

void DS_DirectionBased::UpdateDirection()
{
    // Stored degrees may be any 32-bit value: the subtraction wraps as the integers do.
    const int degrees = static_cast<int>(360u - directionDegrees.value);
    D3DXMATRIX rotation;
    // Degrees to radians. Example: stored 90 gives 270, so the vector is about (0, -1); stored 0
    // gives 360 and (1, 0).
    D3DXMatrixRotationZ(&rotation, static_cast<float>(degrees) * 3.1415927f / 180.0f);
    const D3DXVECTOR4 unit(1.0f, 0.0f, 0.0f, 0.0f);
    D3DXVec4Transform(&directionVector, &unit, &rotation);
}

bool DS_DirectionBased::WriteBody(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_DirectionBased", 1);
    WriteParam(ar, amount);
    WriteParam(ar, directionDegrees);
    return DS_FX_Constructor::WriteBody(ar);
}

bool DS_DirectionBased::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParam(ar, amount);
    ReadParamDirect(ar, directionDegrees);
    return DS_FX_Constructor::Read(ar, ar.ReadClassHeader());
}
