/*
 * Serialises and emits a stream between two edges of a quad, its smoke variant, and a rotating
 * vortex with several arms. Each Save writes its class header, its fields and then the base
 * record, and each Read mirrors that order. The stream places and sub-steps its own particles
 * inside Emit. The vortex emits from a point and gives each particle an IPR_VortexVel routine,
 * which holds a plain pointer to the vortex and reads its radial speed, swirl and swirl direction
 * on every step.
 */
#include "particles/classic/stream_presets.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/params/param_io.h"
#include "platform/win32/crt_rand.h"

namespace {


// The unit vector along d; a zero vector stays zero.
D3DXVECTOR3 UnitOrZero(const D3DXVECTOR3& d)
{
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length > 0.0f ? d / length : D3DXVECTOR3(0, 0, 0);
}

}  // namespace

DS_StreamPtclSys::DS_StreamPtclSys()
{
    // With a spread scale of 0.002, a stored spread of 50 shifts targets by up to 0.1 of the edge.
    particleSpeed.scale = 2.0f;
    particleSpeed.Recompute();
    spread.scale = 0.002f;
    spread.Recompute();
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_StreamPtclSys::Clone() const { return CloneSystem(*this); }

bool DS_StreamPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StreamPtclSys", kVersion);
    ar.WriteUInt(counter.rate.value);
    WriteMediaQuad(ar, quad);
    ar.WriteUInt(lifetime.value);
    // The speed pair is stored twice; a reader keeps the second.
    for (int k = 0; k < 2; ++k) {
        ar.WriteUInt(particleSpeed.value);
        ar.WriteUInt(particleSpeed.jitter.value);
    }
    ar.WriteUInt(spread.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool DS_StreamPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, counter.rate);
    ReadMediaQuad(ar, quad);
    ReadParam(ar, lifetime);
    for (int k = 0; k < 2; ++k) {
        ReadParam(ar, particleSpeed);
        ReadParam(ar, particleSpeed.jitter);
    }
    ReadParam(ar, spread);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

CtrlParticleList DS_StreamPtclSys::Emit(float dt)
{
    const int n = Allowance(counter.Count(TimeLineLevel() * dt));
    const D3DXVECTOR3& c0 = quad.corners[0].value;
    const D3DXVECTOR3& c1 = quad.corners[1].value;
    const D3DXVECTOR3& c2 = quad.corners[2].value;
    const D3DXVECTOR3& c3 = quad.corners[3].value;
    const float s = spread.result;
    for (int k = 0; k < n; ++k) {
        // r places the start as a fraction of the way from c2 to c0; q shifts r by RandomUnit()*2s
        // - s. For RandomUnit() values from 0 to 1 and s = 0.1, r = 0.5 gives q from 0.4 to 0.6.
        const float r = RandomUnit();
        const D3DXVECTOR3 start = c2 + (c0 - c2) * r;
        // q is not clamped, so near the ends the target may lie on the line through c3 and c1,
        // past the edge.
        const float q = r + RandomUnit() * 2.0f * s - s;
        const D3DXVECTOR3 target = c3 + (c1 - c3) * q;
        CtrlParticleHolder p(new CtrlParticle(start));
        particles.push_back(p);
        InitMovingParticle(*p, lifetime.result);
        // A zero start-to-target vector gives zero velocity instead of dividing by zero.
        p->velocity = UnitOrZero(target - start) * particleSpeed.Jittered(RandomUnit());
        // The k-th of n particles is advanced by k/n of dt. With n = 4 and dt = 0.04, they move by
        // 0, 0.01, 0.02 and 0.03, spreading one frame's batch along the path.
        p->Update(float(k) * dt / float(n));
    }
    return {};
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_PtclSmoke2::Clone() const { return CloneSystem(*this); }

bool DS_PtclSmoke2::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PtclSmoke2", 1);
    ar.WriteUInt(extra0);
    ar.WriteUInt(extra1);
    ar.WriteInt(extra2);
    return SaveStreamLevel(ar);
}

bool DS_PtclSmoke2::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra0 = ar.ReadDword();
    extra1 = ar.ReadDword();
    extra2 = ar.ReadInt();
    // The stream header is read here, so a smoke record is its three extras followed by a full
    // stream record.
    return DS_StreamPtclSys::Read(ar, ar.ReadClassHeader());
}

ZQI_VortexPtclSys::ZQI_VortexPtclSys()
{
    radialSpeed.scale = 2.0f;
    radialSpeed.Recompute();
    swirl.scale = 0.01f;
    swirl.Recompute();
    rotation.scale = 2.0f;
    rotation.Recompute();
    rotation.Set(0, nullptr);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_VortexPtclSys::Clone() const { return CloneSystem(*this); }

bool ZQI_VortexPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_VortexPtclSys", kVersion);
    ar.WriteUInt(counter.rate.value);
    WritePoint(ar, emitter.point.value);
    ar.WriteUInt(radialSpeed.value);
    ar.WriteUInt(swirl.value);
    ar.WriteInt(swirlDirection.value);
    ar.WriteUInt(direction.value);
    ar.WriteUInt(direction.spread.value);
    ar.WriteUInt(arms.value);
    ar.WriteUInt(rotation.value);
    ar.WriteInt(rotationDirection.value);
    ar.WriteUInt(distance.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_VortexPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, counter.rate);
    emitter.point.Assign(ReadPoint(ar));
    ReadParam(ar, radialSpeed);
    ReadParam(ar, swirl);
    ReadParamDirect(ar, swirlDirection);
    ReadParamDirect(ar, direction);
    direction.UpdateVectors();
    ReadParamDirect(ar, direction.spread);
    ReadParamDirect(ar, arms);
    ReadParam(ar, rotation);
    ReadParamDirect(ar, rotationDirection);
    ReadParamDirect(ar, distance);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

float ZQI_VortexPtclSys::Lifetime() const
{
    return DistanceLifetime(float(distance.value), radialSpeed.result);
}

CtrlParticleList ZQI_VortexPtclSys::Emit(float dt)
{
    // The rotation slider is stepped by hand on each emit. With result 30 and dt 0.5, the step is
    // 15 and total grows by 15.
    rotation.last = dt;
    rotation.step = rotation.result * dt;
    rotation.total += rotation.step;
    const int n = Allowance(counter.Count(TimeLineLevel() * dt));
    return FileNewborns(emitter.Emit(n), [this](CtrlParticle& p) { InitParticle(p); });
}

void ZQI_VortexPtclSys::InitParticle(CtrlParticle& p)
{
    InitMovingParticle(p, Lifetime());
    p.AddRoutine(RoutineHolder(new IPR_VortexVel(*this)), false);
    // The sector is centred on direction: direction 90 with spread 30 gives 75 to 105.
    const float half = float(direction.spread.value) / 2.0f;
    float lo = float(direction.value) - half, hi = float(direction.value) + half;
    if (rotation.value != 0) {
        // A nonzero rotationDirection adds the accumulated turn and a zero one subtracts it; a
        // zero rotation value skips the turn even when total is nonzero.
        const float turn = rotationDirection.value != 0 ? rotation.total : -rotation.total;
        lo += turn;
        hi += turn;
    }
    const std::uint32_t count = ArmCount();
    // One of count evenly spaced arms is chosen. With 3 arms the offset is 0, 120 or 240, so the
    // sector above becomes 195 to 225 on the middle arm. ArmCount is never 0.
    const float arm = float(std::uint32_t(crt::rand()) % count) * (360.0f / float(count));
    p.velocity = RandomDirectionZ(radialSpeed.result, arm + lo, arm + hi);
}

bool IPR_VortexVel::Step(float, CtrlParticle& p)
{
    const D3DXVECTOR3 d = p.position - vortex->emitter.point.value;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A particle at the centre, or with a NaN distance, keeps its current velocity.
    if (!(length > 0.0f)) return true;
    // (d.y, -d.x) is d turned a quarter in the xy plane and is as long as d's xy part, so the
    // swirl grows with distance; a nonzero swirl direction flips it.
    D3DXVECTOR3 across(d.y, -d.x, 0.0f);
    if (vortex->swirlDirection.value != 0) across = -across;
    p.velocity = d / length * vortex->radialSpeed.result - across * vortex->swirl.result;
    return true;
}
