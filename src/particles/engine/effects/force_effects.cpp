/*
 * Defines three effects. Gravitation adds a constant force along an angle, drag adds a force
 * against the world velocity, and the motion law effect only hands each newborn to its law at
 * birth. Each Save writes its class header and fields before the base level, and each Read takes
 * the same fields in the same order before the base level.
 */
#include "particles/engine/effects/force_effects.h"

#include "framework/archive/archive.h"
#include "particles/engine/effects/orientation_effects.h"

ZQI_PtclSysEffect_ForceGravitation::ZQI_PtclSysEffect_ForceGravitation()
    : direction(new ZQI_SmartAngle()), strength(NewSharedSlider(1.0f, 0.0f, 0))
{
    // The angle's axis follows this setting, and 270 degrees gives (0, 1, 0). The strength slider
    // starts at 0, so a fresh effect adds no force until the strength is raised.
    direction->Set(270, nullptr);
}

bool ZQI_PtclSysEffect_ForceGravitation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_ForceGravitation", 1);
    ar.WriteUInt(direction->value);
    ar.WriteUInt(strength->value);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_ForceGravitation::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedSmartAngle(ar, direction);
    ReadSharedSlider(ar, strength);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_ForceGravitation::Apply(EffectContext&, Particle& particle)
{
    const D3DXVECTOR4& u = direction->axis;
    // Adds to the force gathered this frame: with axis (0, 1, 0) and a strength of 9.8, the force
    // gains (0, 9.8, 0).
    particle.Force() += D3DXVECTOR3(u.x, u.y, u.z) * strength->result;
    return true;
}

ZQI_PtclSysEffect_ForceDrag::ZQI_PtclSysEffect_ForceDrag() : drag(NewSharedSlider(-0.0001f, 0.0f, 0)) {}

bool ZQI_PtclSysEffect_ForceDrag::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_ForceDrag", 1);
    ar.WriteUInt(drag->value);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_ForceDrag::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadSharedSlider(ar, drag);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_ForceDrag::Apply(EffectContext&, Particle& particle)
{
    const D3DXVECTOR3 v = WorldVelocityOf(particle);
    const float speed = D3DXVec3Length(&v);
    // A resting particle has no direction to push against, and returning here also avoids scaling
    // a zero-length vector.
    if (speed == 0.0f) return true;
    // The force is drag x |v| x v, so its size grows with the square of the speed. With a drag of
    // -0.01 and v = (10, 0, 0), it adds (-1, 0, 0).
    particle.Force() += v * (drag->result * speed);
    return true;
}

ZQI_PtclSysEffect_MotionLaw::ZQI_PtclSysEffect_MotionLaw() : law(new ZQI_PtclSysMLaw_Vector()) {}

bool ZQI_PtclSysEffect_MotionLaw::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_MotionLaw", 1);
    if (law) law->Save(ar);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_MotionLaw::Read(DS_IOF_Archive& ar, uint32_t)
{
    // The law read from the archive replaces the default vector law made by the constructor.
    law = DS_SafePtr<ZQI_PtclSys_MotionLaw>(ar.ReadItemAs<ZQI_PtclSys_MotionLaw>().release());
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_MotionLaw::InitForParticle(Particle& particle)
{
    // The law sets the particle up once here and is passed no shape; Apply does nothing
    // afterwards.
    if (law) law->InitParticle(particle, nullptr);
    return true;
}
