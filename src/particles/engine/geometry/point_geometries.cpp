/*
 * Three birth geometries that keep their particles on or near the parent. The point geometry gives
 * each parent one child that takes the parent's age and direction and fades by the size and alpha
 * envelopes. The trace geometry is fed through Emit: `particles` is the trail itself, whose last
 * point follows the head until the head is far enough from the point before it, when a new point
 * is appended. The swarm creates its particles once, each with a Brownian transform whose area
 * points at the geometry's own fields, so the particles read those fields' current values and the
 * geometry must outlive them.
 */
#include "particles/engine/geometry/point_geometries.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"

namespace {

// The particle's direction of travel as a unit vector, taken from its velocity.
D3DXVECTOR3 Heading(const Particle& p)
{
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &p.Velocity());
    return d;
}

}  // namespace

// ---- point ----

bool ZQI_PSGeometry_Point::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeometry_Point", 1);
    SaveGeometryLevel(ar);
    return true;
}

// The version is ignored; only the geometry level is stored.
bool ZQI_PSGeometry_Point::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadGeometryLevel(ar);
    return true;
}

ParticleList ZQI_PSGeometry_Point::CreateInitial(DS_SafePtr<Particle> parent)
{
    DS_SafePtr<Particle> p = NewParticle(parent);
    // Age is inherited only when there is a parent; otherwise the child runs on its own age.
    if (parent) AttachTransform<PtclTr_InheritAge>(*p);
    AttachTransform<PtclTr_AgeTransform>(*p, kChannelSize, &sizeEnvelope);
    AttachTransform<PtclTr_AgeTransform>(*p, kChannelAlpha, &alphaEnvelope);
    AttachTransform<PtclTr_InheritVectorPrm>(*p, kVectorDirection);
    p->flags |= kParticleRelative | kParticleDiesWithParent;
    return {p};
}

// ---- trace ----

bool ZQI_PSGeometry_Trace::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeometry_Trace", 1);
    SaveGeometryLevel(ar);
    return true;
}

bool ZQI_PSGeometry_Trace::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadGeometryLevel(ar);
    return true;
}

DS_SafePtr<Particle> MakeTracePoint(const Particle& head, float length)
{
    DS_SafePtr<Particle> t(new Particle());
    // Reset before any transform is attached; the point then lives kTracePointLife seconds.
    t->Reset();
    AttachTransform<PtclTr_MaxAge>(*t, ZQI_PSGeometry_Trace::kTracePointLife);
    t->Position() = head.GetWorldPosition();
    t->Direction() = Heading(head);
    t->atlasCellSize[0] = length;
    return t;
}

ParticleList ZQI_PSGeometry_Trace::Emit(float, const DS_SafePtr<Particle>& parent)
{
    const Particle& head = *parent;
    const std::size_t n = particles.size();
    float length = 0.0f;
    // Measured against the second-to-last point, because the last one rides the head. Example with
    // spacing 10: a head 6 units from particles[n-2] only moves the last point; at 12 units a new
    // point with length 12 is appended and the old last point stays where it was. With fewer than
    // two points a new point of length 0 is always appended.
    if (n >= 2) {
        const D3DXVECTOR3 h = head.GetWorldPosition();
        const D3DXVECTOR3 gap = particles[n - 2]->Position() - h;
        length = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
        if (length < kTraceSpacing) {
            Particle& last = *particles[n - 1];
            last.Position() = h;
            last.Direction() = Heading(head);
            last.atlasCellSize[0] = length;
            // Nothing is born this call.
            return {};
        }
    }
    DS_SafePtr<Particle> t = MakeTracePoint(head, length);
    // Kept in the trail so that the next call measures against it.
    particles.push_back(t);
    return {t};
}

// ---- swarm ----

ZQI_PSGeometry_Swarm::ZQI_PSGeometry_Swarm()
{
    SetUpSlider(speed, 0.04f, 0.0f, 0);
    SetUpSlider(turnRate, 0.02f, 0.1f, 0);
    SetUpSlider(turnTime, 0.02f, 0.02f, 0);
}

bool ZQI_PSGeometry_Swarm::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PSGeometry_Swarm", 1);
    WriteParam(ar, count);
    WriteParam(ar, speed);
    WriteParam(ar, turnRate);
    WriteParam(ar, turnTime);
    WriteParam(ar, width);
    WriteParam(ar, height);
    SaveGeometryLevel(ar);
    return true;
}

bool ZQI_PSGeometry_Swarm::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, count);
    ReadParam(ar, speed);
    ReadParam(ar, turnRate);
    ReadParam(ar, turnTime);
    ReadParamDirect(ar, width);
    ReadParamDirect(ar, height);
    ReadGeometryLevel(ar);
    return true;
}

ParticleList ZQI_PSGeometry_Swarm::CreateInitial(DS_SafePtr<Particle> parent)
{
    // The allowance derived from `count` decides how many particles are made.
    const uint64_t n = SpawnAllowance(count.value);
    ParticleList made;
    made.reserve(static_cast<std::size_t>(n));
    const BrownianArea area{&position.value, &width.value, &height.value, &turnTime.result, &turnRate.result, &speed.result};
    // Offsets are uniform across the box: a width of 100 shifts x by between -50 and 50 about the
    // start position.
    const float w = static_cast<float>(width.value), h = static_cast<float>(height.value);
    for (uint64_t i = 0; i < n; ++i) {
        DS_SafePtr<Particle> p = NewParticle(parent);
        p->Position().x += RandomUnit() * w - w / 2.0f;
        p->Position().y += RandomUnit() * h - h / 2.0f;
        // Each particle starts with a speed of 75 to 100 in a random direction of the plane.
        const float length = 75.0f + 25.0f * RandomUnit();
        const D3DXVECTOR3 velocity = RandomDirectionZ(length, 0.0f, 360.0f);
        // The turn rate's current result sets the time until the first change of direction.
        AttachTransform<PtclTr_Brownian>(*p, area, velocity, WanderChangeTime(turnRate.result));
        p->flags |= kParticleRelative | kParticleDiesWithParent;
        made.push_back(p);
    }
    return made;
}
