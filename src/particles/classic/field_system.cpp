/*
 * Runs a field system. The density percentage of the stored positions decides how many particles
 * should live, and Missing gives the shortfall that Emit and Restart ask of the position emitter.
 * Each newborn then gets the lifetime and a velocity of the set speed in a random direction from
 * the sector. Positions come from the archive through SetPositions, which makes every slot free,
 * and the particles' death routines give slots back as the particles go.
 */
#include "particles/classic/field_system.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/smart_timing.h"

ZQI_FieldPtclSys::ZQI_FieldPtclSys()
{
    density.scale = 0.01f;
    density.Recompute();
}

ZQI_FieldPtclSys::ZQI_FieldPtclSys(const ZQI_FieldPtclSys& other)
    : ZQI_ParticleSystemCtrl(other), lifetime(other.lifetime), density(other.density), positions(other.positions),
      direction(other.direction), particleSpeed(other.particleSpeed)
{
    // The member-wise copy would share the source's slot table through the shared pointer; copying
    // the table gives this system its own slots and free list.
    positions.state = std::make_shared<PositionSlots>(*other.positions.state);
}

ZQI_FieldPtclSys::~ZQI_FieldPtclSys() { particles.clear(); }

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_FieldPtclSys::Clone() const { return CloneSystem(*this); }

bool ZQI_FieldPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_FieldPtclSys", kVersion);
    ar.WriteUInt(lifetime.value);
    ar.WriteUInt(density.value);
    ar.WriteInt(std::int32_t(positions.state->slots.size()));
    for (const PositionSlots::Slot& s : positions.state->slots) WritePoint(ar, D3DXVECTOR3(s.x, s.y, s.z));
    ar.WriteUInt(direction.value);
    ar.WriteUInt(direction.spread.value);
    ar.WriteUInt(particleSpeed.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_FieldPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, lifetime);
    ReadParam(ar, density);
    const std::int32_t count = ar.ReadInt();
    // Each position is three floats; a count the bytes left cannot hold fails here.
    ar.CheckCount(std::uint32_t(count < 0 ? 0 : count), 12);
    std::vector<D3DXVECTOR3> points;
    // A negative count reads no points and leaves the field with no positions.
    points.reserve(std::size_t(count < 0 ? 0 : count));
    for (std::int32_t i = 0; i < count; ++i) points.push_back(ReadPoint(ar));
    positions.SetPositions(points);
    direction.value = ar.ReadDword();
    direction.UpdateVectors();
    direction.spread.value = ar.ReadDword();
    ReadParam(ar, particleSpeed);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

std::int64_t ZQI_FieldPtclSys::Missing() const
{
    // In whole numbers: the percent as a single-precision factor makes 30 % of 100 positions 29.
    const std::uint64_t wanted = std::uint64_t(positions.state->slots.size()) * density.value / 100;
    // Negative when more particles live than the density asks for, e.g. after the density was
    // lowered: 40 live against 30 wanted gives -10.
    return std::int64_t(wanted) - std::int64_t(particles.size());
}

void ZQI_FieldPtclSys::InitParticle(CtrlParticle& p, float age)
{
    InitMovingParticle(p, lifetime.result);
    p.Age() = age;
    p.velocity = direction.RandomDirection() * particleSpeed.result;
}

void ZQI_FieldPtclSys::Restart()
{
    particles.clear();
    if (timing.Type() != ZQI_SmartTiming::kContinuous) return;
    // Only a continuous time line starts full; on any other the system stays empty here.
    CtrlParticleList fresh = positions.Emit(Allowance(Missing()));
    // Ages between 0 and the lifetime spread the deaths out, so the first particles do not all end
    // in the same step.
    for (const CtrlParticleHolder& p : fresh) InitParticle(*p, RandomUnit() * lifetime.result);
    particles.splice(particles.end(), fresh);
}

CtrlParticleList ZQI_FieldPtclSys::Emit(float)
{
    // Newborns start at age 0; dt goes unused because the count follows the density, not the time
    // that passed.
    return FileNewborns(positions.Emit(Allowance(Missing())), [this](CtrlParticle& p) { InitParticle(p, 0.0f); });
}
