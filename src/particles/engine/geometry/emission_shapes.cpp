#include "particles/engine/geometry/emission_shapes.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"

void AttachEnvelopeFactors(Particle& p, const ZQI_PtclSys_Geometry& geometry, const Particle& parent)
{
    AttachTransform<PtclTr_PrmMultiplicator>(p, kChannelSize, geometry.sizeEnvelope.AgeFactor(parent.Life()));
    AttachTransform<PtclTr_PrmMultiplicator>(p, kChannelAlpha, geometry.alphaEnvelope.AgeFactor(parent.Life()));
}

D3DXVECTOR3 TurnedByParent(const D3DXVECTOR3& v, const Particle& parent)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &parent.rotation);
    return out;
}

namespace {

// A unit direction inside the sector: spread / 2 either side of its direction.
D3DXVECTOR3 SectorDirection(const MediaSector& sector)
{
    const float direction = static_cast<float>(sector.value), half = static_cast<float>(sector.spread.value) / 2.0f;
    return RandomDirectionZ(1.0f, direction - half, direction + half);
}

// Forces with the size pair, free motion, then the envelope factors.
void AttachFlight(Particle& p, const ZQI_PtclSys_Geometry& geometry, const ForceParams& forces, const Particle& parent)
{
    AttachTransform<PtclTr_StandardForces>(p, &forces, JitterRef(geometry.size));
    AttachTransform<PtclTr_Kinematic>(p);
    AttachEnvelopeFactors(p, geometry, parent);
}

// An older description held a sector figure as three numbers.
void ReadOlderSectorFigure(DS_IOF_Archive& ar, ZQI_CustomFigure& figure)
{
    const uint32_t direction = ar.ReadDword(), first = ar.ReadDword(), second = ar.ReadDword();
    figure.SetSector(0, direction, first, second);
}

}  // namespace

// ---- point ----

bool ZQI_PSGeomEmit_Point::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Point", 3);
    WriteParam(ar, spreadMode);
    WriteForceParams(ar, forces);
    WriteParam(ar, reverse);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Point::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version < 2) ReadOlderSectorFigure(ar, figure);
    ReadParamDirect(ar, spreadMode);
    ReadForceParams(ar, forces);
    if (version > 2)
        ReadParamDirect(ar, reverse);
    else
        reverse.value = 0;
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Point::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    const float sign = 1.0f - 2.0f * static_cast<float>(reverse.value);
    for (const auto& p : made) {
        // Without a figure the particle keeps its start position and has no direction.
        if (figure.value) figure.value->RandomPointDir(&p->Position(), &p->Direction(), spreadMode.value == 1);
        p->Direction() *= sign;
        p->Position() = TurnedByParent(p->Position(), *parent);
        p->Direction() = TurnedByParent(p->Direction(), *parent);
        p->Velocity() = p->Direction() * startSpeed.Jittered(RandomUnit());
        AttachFlight(*p, *this, forces, *parent);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

// ---- sector ----

bool ZQI_PSGeomEmit_Sector::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Sector", 2);
    WriteParam(ar, sector);
    WriteParam(ar, sector.spread);
    WriteForceParams(ar, forces);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Sector::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version < 2) ReadOlderSectorFigure(ar, figure);
    ReadParamDirect(ar, sector);
    sector.UpdateVectors();
    ReadParamDirect(ar, sector.spread);
    ReadForceParams(ar, forces);
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Sector::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    for (const auto& p : made) {
        p->Direction() = TurnedByParent(SectorDirection(sector), *parent);
        p->Velocity() = p->Direction() * startSpeed.Jittered(RandomUnit());
        // Without a figure (its stored class is unknown) the particle keeps its start position.
        if (figure.value) figure.value->RandomPoint(&p->Position());
        AttachFlight(*p, *this, forces, *parent);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

// ---- rect ----

bool ZQI_PSGeomEmit_Rect::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Rect", 3);
    WriteParam(ar, sector);
    WriteParam(ar, sector.spread);
    WriteForceParams(ar, forces);
    WriteParam(ar, figureDirection);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Rect::Read(DS_IOF_Archive& ar, uint32_t version)
{
    if (version < 2) {
        // An older description held the rectangle's size itself.
        std::unique_ptr<ZQI_VFigure> made = CreateVFigureByName("ZQI_VFigure_Rect");
        auto* rect = dynamic_cast<ZQI_VFigure_Rect*>(made.get());
        const uint32_t width = ar.ReadDword(), height = ar.ReadDword();
        if (rect) {
            rect->width.value = width;
            rect->height.value = height;
            figure.SetFigure(DS_SafePtr<ZQI_VFigure>(made.release()));
        }
    }
    ReadParamDirect(ar, sector);
    sector.UpdateVectors();
    ReadParamDirect(ar, sector.spread);
    ReadForceParams(ar, forces);
    if (version > 2)
        ReadParamDirect(ar, figureDirection);
    else
        figureDirection.value = 0;
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Rect::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    ZQI_VFigure* shape = figure.value.Get();
    for (const auto& p : made) {
        if (figureDirection.value != 0) {
            // Without a figure there is no direction of its own: the particle keeps its place
            // and heads along the sector's middle.
            D3DXVECTOR3 own(1.0f, 0.0f, 0.0f);
            if (shape) shape->RandomPointDir(&p->Position(), &own, false);
            const float spread = static_cast<float>(sector.spread.value);
            const float u = -spread + RandomUnit() * 2.0f * spread;
            const float degrees = -((360.0f - static_cast<float>(sector.value)) - u / 2.0f);
            D3DXMATRIX turn;
            D3DXMatrixRotationZ(&turn, degrees * 0.017453292f);
            D3DXVec3TransformCoord(&p->Direction(), &own, &turn);
        } else {
            if (shape) shape->RandomPoint(&p->Position());
            p->Direction() = SectorDirection(sector);
        }
        p->Direction() = TurnedByParent(p->Direction(), *parent);
        p->Velocity() = p->Direction() * startSpeed.Jittered(RandomUnit());
        AttachFlight(*p, *this, forces, *parent);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

// ---- field ----

ZQI_PSGeomEmit_Field::ZQI_PSGeomEmit_Field() : fieldRef{&width.value, &height.value, &tilt.result, &position.value}
{
    SetUpSlider(tilt, -0.01f, 1.0f, 0);
}

bool ZQI_PSGeomEmit_Field::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeomEmit_Field", 1);
    WriteParam(ar, width);
    WriteParam(ar, height);
    WriteParam(ar, tilt);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PSGeomEmit_Field::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, width);
    ReadParamDirect(ar, height);
    ReadParam(ar, tilt);
    ReadEmitterBody(ar, ar.ReadClassHeader());
    return true;
}

ParticleList ZQI_PSGeomEmit_Field::Emit(float dt, const DS_SafePtr<Particle>& parent)
{
    ParticleList made = CreateEmitted(dt, parent);
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    for (const auto& p : made) {
        p->Position().x += RandomUnit() * w - w / 2.0f;
        p->Position().y += RandomUnit() * h - h / 2.0f;
        // The velocity holds the particle's field coordinates, each in [-0.5, 0.5].
        p->Velocity().x = RandomUnit() - 0.5f;
        p->Velocity().y = RandomUnit() - 0.5f;
        AttachTransform<PtclTr_PerspectiveField>(*p, &fieldRef);
        AttachEnvelopeFactors(*p, *this, *parent);
    }
    particles.insert(particles.end(), made.begin(), made.end());
    return made;
}

void ZQI_PSGeomEmit_Field::FinishEmission()
{
    // Every step, even one with nothing due: older particles keep their depth order too. The
    // keys do not change between the parents of one step, so one sort after the last of them
    // orders the list as a sort after each did (only particles of equal depth may trade places). A NaN depth sorts after every number, so
    // the order stays a strict one.
    const auto depth = [](const Particle& p) {
        const float v = p.Velocity().y;
        return std::isnan(v) ? INFINITY : v;
    };
    std::sort(particles.begin(), particles.end(),
              [&](const DS_SafePtr<Particle>& a, const DS_SafePtr<Particle>& b) { return depth(*a) < depth(*b); });
}
