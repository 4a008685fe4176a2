/*
 * Serialises and runs the splash, spray and themed spray systems. Each Save writes its class
 * header and its own fields, then calls its base's Save. Each Read is given its level's version
 * from a header its caller already read, reads its fields in the same order, then reads the next
 * header and passes it to the base Read. Splashes emit a counted burst through release, sprays
 * emit at a rate through counter, and both place and launch particles through EmitN and
 * InitParticle.
 */
#include "particles/classic/splash_presets.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/particle_system_mech.h"

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_SplashPtclSys::Clone() const { return CloneSystem(*this); }

bool ZQI_SplashPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_SplashPtclSys", kVersion);
    WriteMediaQuad(ar, rectangle.quad);
    WritePoint(ar, sector.point.value);
    ar.WriteUInt(sector.radius);
    ar.WriteUInt(sector.direction);
    ar.WriteUInt(sector.spread);
    ar.WriteInt(shape.value);
    ar.WriteUInt(count.value);
    ar.WriteUInt(lifetime.value);
    ar.WriteUInt(velocityDirection.value);
    ar.WriteUInt(velocityDirection.spread.value);
    ar.WriteUInt(particleSpeed.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

// The fade percentages go to the size envelope when the flag is set, else to the alpha one; the
// other envelope is left fully on from 0 to 100. Example: times 50, 100 and 50 give a lifetime of
// 200, a fade-in ending at 25 and a fade-out starting at 75.
void ZQI_SplashPtclSys::ReadPhaseTimes(DS_IOF_Archive& ar)
{
    ReadParam(ar, params.sizeJitter);
    // Consumes a stored integer this reader has no use for.
    ar.ReadInt();
    const std::uint64_t fadeIn = ar.ReadDword(), hold = ar.ReadDword(), fadeOut = ar.ReadDword();
    const bool sizeFades = ar.ReadInt() != 0;
    // Three 32-bit times add up past 32 bits; the lifetime keeps what its slider can hold.
    const std::uint64_t total = fadeIn + hold + fadeOut;
    lifetime.Set(std::uint32_t(std::min<std::uint64_t>(total, 0xFFFFFFFFu)), nullptr);
    // A zero total leaves both envelopes unchanged rather than dividing by zero.
    if (total > 0) {
        const auto fadeInEnd = std::uint32_t(fadeIn * 100 / total);
        const auto fadeOutStart = std::uint32_t((fadeIn + hold) * 100 / total);
        FadeEnvelopeParams& fading = sizeFades ? params.sizeEnvelope : params.alphaEnvelope;
        FadeEnvelopeParams& steady = sizeFades ? params.alphaEnvelope : params.sizeEnvelope;
        fading.fadeInEnd.Set(fadeInEnd, nullptr);
        fading.fadeOutStart.Set(fadeOutStart, nullptr);
        steady.fadeInEnd.Set(0, nullptr);
        steady.fadeOutStart.Set(100, nullptr);
    }
    // These records hold no direction or speed, so particles get a full circle of directions at
    // zero speed.
    velocityDirection.spread.Set(360, nullptr);
    particleSpeed.Set(0, nullptr);
}

bool ZQI_SplashPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t v)
{
    ReadMediaQuad(ar, rectangle.quad);
    sector.point.Assign(ReadPoint(ar));
    sector.radius = ar.ReadDword();
    sector.direction = ar.ReadDword();
    sector.spread = ar.ReadDword();
    ReadParamDirect(ar, shape);
    ReadParamDirect(ar, count);
    // Versions 2 and up store the lifetime and launch velocity; version 1 stores phase times
    // instead.
    if (v > 1) {
        ReadParam(ar, lifetime);
        ReadParamDirect(ar, velocityDirection);
        velocityDirection.UpdateVectors();
        ReadParamDirect(ar, velocityDirection.spread);
        ReadParam(ar, particleSpeed);
    } else {
        ReadPhaseTimes(ar);
    }
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_SplashPtclSys::Attach(ZQI_ParticleSystemMech* runtime)
{
    // The flag is set on every attach, before the base attaches the runtime, and is never cleared
    // here.
    params.flags |= ClassicParticleSettings::kFlagWobble;
    ZQI_ParticleSystemCtrl::Attach(runtime);
}

void ZQI_SplashPtclSys::Restart()
{
    particles.clear();
    release.emitted = 0;
}

CtrlParticleList ZQI_SplashPtclSys::Emit(float)
{
    // The burst size and the current timing go to release, whose emitted tally is zeroed by
    // Restart.
    return EmitN(release.Take(count.value, timing.Current()));
}

CtrlParticleList ZQI_SplashPtclSys::EmitN(std::int64_t n)
{
    const int allowed = Allowance(n);
    // Any nonzero shape selects the sector; zero selects the rectangle.
    CtrlParticleList fresh = shape.value != 0 ? sector.Emit(allowed) : rectangle.Emit(allowed);
    return FileNewborns(std::move(fresh), [this](CtrlParticle& p) { InitParticle(p); });
}

void ZQI_SplashPtclSys::InitParticle(CtrlParticle& p)
{
    InitMovingParticle(p, lifetime.result);
    p.velocity = velocityDirection.RandomDirection() * particleSpeed.result;
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_SprayPtclSys::Clone() const { return CloneSystem(*this); }

bool ZQI_SprayPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_SprayPtclSys", kVersion);
    ar.WriteUInt(counter.rate.value);
    return ZQI_SplashPtclSys::Save(ar);
}

bool ZQI_SprayPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t v)
{
    ReadParam(ar, counter.rate);
    // Versions 2 and up nest a full splash level, whose header is read here and whose version is
    // passed on.
    if (v >= 2) return ZQI_SplashPtclSys::Read(ar, ar.ReadClassHeader());
    // The first records stored the rectangle and phase times inline, without the splash level.
    ReadMediaQuad(ar, rectangle.quad);
    ReadPhaseTimes(ar);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

bool ZQI_SprayPtclSys::ReadSprayLevel(DS_IOF_Archive& ar)
{
    // The spray header is read first, so a derived record is its extra fields followed by a
    // complete spray record.
    return ZQI_SprayPtclSys::Read(ar, ar.ReadClassHeader());
}

void ZQI_SprayPtclSys::Restart()
{
    // Only the emitted tally is reset here; the particle list is left to the base restart.
    release.emitted = 0;
    ZQI_ParticleSystemCtrl::Restart();
}

CtrlParticleList ZQI_SprayPtclSys::Emit(float dt)
{
    // The rate is weighted by the time line's level: at level 0.5 and dt 0.1, the counter is given
    // 0.05.
    return EmitN(counter.Count(TimeLineLevel() * dt));
}

DS_PtclFog::DS_PtclFog()
{
    // Each Recompute follows its scale, so the derived result matches the new scale before any
    // value is set.
    params.spinSpeed.scale = 0.0005f;
    params.spinSpeed.Recompute();
    particleSpeed.scale = 0.01f;
    particleSpeed.Recompute();
    counter.rate.scale = 0.01f;
    counter.rate.Recompute();
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_PtclFog::Clone() const { return CloneSystem(*this); }

bool DS_PtclFog::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PtclFog", 1);
    ar.WriteUInt(extra);
    // SaveSprayLevel names the spray's Save explicitly, so the write continues at the spray level
    // instead of dispatching back into this override.
    return SaveSprayLevel(ar);
}

bool DS_PtclFog::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra = ar.ReadDword();
    return ReadSprayLevel(ar);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_BokehLights::Clone() const { return CloneSystem(*this); }

bool DS_BokehLights::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BokehLights", 1);
    ar.WriteInt(extra);
    return SaveSprayLevel(ar);
}

bool DS_BokehLights::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra = ar.ReadInt();
    return ReadSprayLevel(ar);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_PtclSmoke3::Clone() const { return CloneSystem(*this); }

bool DS_PtclSmoke3::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PtclSmoke3", 1);
    ar.WriteUInt(extra);
    return SaveSprayLevel(ar);
}

bool DS_PtclSmoke3::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra = ar.ReadDword();
    return ReadSprayLevel(ar);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_Shimmer::Clone() const { return CloneSystem(*this); }

bool DS_Shimmer::Save(DS_IOF_Archive& ar)
{
    // The shimmer has no fields of its own, and its Read goes straight to the spray level.
    ar.WriteClassHeader(u"DS_Shimmer", 1);
    return SaveSprayLevel(ar);
}
