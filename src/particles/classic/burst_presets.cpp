/*
 * Implements the point-emitting presets. Each class writes its header and fields, then calls its
 * parent's Save, so levels nest from the most derived inward; Read reverses this, reading one
 * level's fields before the next level's header. A burst is released against the time line and a
 * fountain by a rate counter. Both pass through EmitN and InitParticle, which subclasses extend.
 */
#include "particles/classic/burst_presets.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "platform/win32/crt_rand.h"

ZQI_BurstPtclSys::ZQI_BurstPtclSys()
{
    particleSpeed.scale = 4.0f;
    // Refreshes result after the scale change; InitParticle and Lifetime read result.
    particleSpeed.Recompute();
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_BurstPtclSys::Clone() const { return CloneSystem(*this); }

bool ZQI_BurstPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_BurstPtclSys", kVersion);
    WritePoint(ar, emitter.point.value);
    ar.WriteUInt(count.value);
    ar.WriteUInt(particleSpeed.value);
    ar.WriteUInt(distance.value);
    ar.WriteInt(spread3D.value);
    ar.WriteUInt(direction.value);
    ar.WriteUInt(direction.spread.value);
    ar.WriteInt(focusMode.value);
    ar.WriteUInt(startRadius.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

void ZQI_BurstPtclSys::ReadLegacyGravity(DS_IOF_Archive& ar)
{
    ReadParam(ar, params.gravity);
    // A non-zero stored flag selects gravity direction 2, and zero selects 1.
    params.gravityDirection.Set(ar.ReadInt() != 0 ? 2 : 1, nullptr);
    params.flags |= ClassicParticleSettings::kFlagPhysics;
}

void ZQI_BurstPtclSys::SetLegacyEnvelopes()
{
    params.sizeEnvelope.fadeInEnd.Set(0, nullptr);
    params.sizeEnvelope.fadeOutStart.Set(100, nullptr);
    params.alphaEnvelope.fadeInEnd.Set(10, nullptr);
    params.alphaEnvelope.fadeOutStart.Set(60, nullptr);
}

bool ZQI_BurstPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t v)
{
    emitter.point.Assign(ReadPoint(ar));
    ReadParamDirect(ar, count);
    ReadParam(ar, particleSpeed);
    ReadParamDirect(ar, distance);
    ReadParamDirect(ar, spread3D);
    ReadParamDirect(ar, direction);
    direction.UpdateVectors();
    ReadParamDirect(ar, direction.spread);
    // Below version 4 the gravity sits before the focus fields, and version 1 has neither focus
    // nor radius. For example, version 2 reads the gravity, then the focus and radius, and then
    // gets the legacy envelopes.
    if (v < 4) {
        ReadLegacyGravity(ar);
        if (v > 1) {
            ReadParamDirect(ar, focusMode);
            ReadParamDirect(ar, startRadius);
        }
    } else {
        ReadParamDirect(ar, focusMode);
        ReadParamDirect(ar, startRadius);
    }
    if (v < 3) SetLegacyEnvelopes();
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_BurstPtclSys::Attach(ZQI_ParticleSystemMech* runtime)
{
    // The wobble flag is set on each attach, before the base attach runs.
    params.flags |= ClassicParticleSettings::kFlagWobble;
    ZQI_ParticleSystemCtrl::Attach(runtime);
}

void ZQI_BurstPtclSys::Restart()
{
    // Nothing is pre-rolled: clearing the list and the release count makes the next Emit start the
    // burst over.
    particles.clear();
    release.emitted = 0;
}

CtrlParticleList ZQI_BurstPtclSys::Emit(float)
{
    // dt is ignored; how many come out depends on count and the timing's current value, through
    // release.
    return EmitN(release.Take(count.value, timing.Current()));
}

CtrlParticleList ZQI_BurstPtclSys::EmitN(std::int64_t n)
{
    // FileNewborns runs InitParticle on each newborn, so a subclass override applies.
    return FileNewborns(emitter.Emit(Allowance(n)), [this](CtrlParticle& p) { InitParticle(p); });
}

float ZQI_BurstPtclSys::Lifetime() const
{
    // For example, a distance of 200 at speed 100 gives 2.
    return DistanceLifetime(float(distance.value), particleSpeed.result);
}

D3DXVECTOR3 ZQI_BurstPtclSys::ScreenDirection() const
{
    const D3DXVECTOR4& d = direction.direction;
    return D3DXVECTOR3(d.x, -d.y, d.z);
}

void ZQI_BurstPtclSys::InitParticle(CtrlParticle& p)
{
    InitMovingParticle(p, Lifetime());
    const auto randomDirection = [this](float from, float to) {
        return spread3D.value != 0 ? RandomDirectionZY(1.0f, from, to) : RandomDirectionZ(1.0f, from, to);
    };
    const float radius = float(startRadius.value);
    const float spread = float(direction.spread.value);
    D3DXVECTOR3 v;
    if (focusMode.value == 0) {
        const float angle = float(direction.value);
        // The cone is centred on the angle: angle 90 with spread 40 spans 70 to 110.
        v = randomDirection(angle - spread / 2.0f, angle + spread / 2.0f);
        p.position += v * (RandomUnit() * radius);
    } else {
        // In focus mode a particle starts anywhere within startRadius and then aims at one shared
        // point.
        p.position += randomDirection(0.0f, 360.0f) * (RandomUnit() * radius);
        v = ScreenDirection();
        // A zero spread would make the sine below zero, and a zero radius leaves no offset, so in
        // those cases the velocity stays along the direction.
        if (direction.spread.value != 0 && startRadius.value != 0) {
            // For example, radius 50 with spread 60 gives 50 / sin 30° = 100; each particle aims
            // from its start at the point that far along the direction from the emission point.
            const float focal = radius / std::sin(spread / 2.0f * D3DX_PI / 180.0f);
            D3DXVECTOR3 aim = emitter.point.value + v * focal - p.position;
            D3DXVec3Normalize(&aim, &aim);
            v = aim;
        }
    }
    p.velocity = v * particleSpeed.result;
    p.AlphaValue() = 0.0f;
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_FontainPtclSys::Clone() const { return CloneSystem(*this); }

bool ZQI_FontainPtclSys::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_FontainPtclSys", kVersion);
    ar.WriteUInt(counter.rate.value);
    return ZQI_BurstPtclSys::Save(ar);
}

bool ZQI_FontainPtclSys::Read(DS_IOF_Archive& ar, std::uint32_t v)
{
    ReadParam(ar, counter.rate);
    // From version 2 on, the whole burst level follows with its own header.
    if (v >= 2) return ZQI_BurstPtclSys::Read(ar, ar.ReadClassHeader());
    // The first records stored the emission settings inline, without the burst's level.
    emitter.point.Assign(ReadPoint(ar));
    ReadParam(ar, particleSpeed);
    ReadParamDirect(ar, distance);
    ReadParamDirect(ar, spread3D);
    ReadParamDirect(ar, direction);
    direction.UpdateVectors();
    ReadParamDirect(ar, direction.spread);
    ReadLegacyGravity(ar);
    SetLegacyEnvelopes();
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

bool ZQI_FontainPtclSys::ReadFountainLevel(DS_IOF_Archive& ar)
{
    // This is explicitly the fountain's Read; the themed levels call it after reading their own
    // extras.
    return ZQI_FontainPtclSys::Read(ar, ar.ReadClassHeader());
}

void ZQI_FontainPtclSys::Restart()
{
    // The release count is zeroed here, and the base restart does the pre-roll.
    release.emitted = 0;
    ZQI_ParticleSystemCtrl::Restart();
}

CtrlParticleList ZQI_FontainPtclSys::Emit(float dt)
{
    // The counter sees dt scaled by the time line's level, so at level 0.5 a frame counts as half
    // its dt.
    return EmitN(counter.Count(TimeLineLevel() * dt));
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_PtclFire::Clone() const { return CloneSystem(*this); }

bool DS_PtclFire::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PtclFire", 1);
    ar.WriteInt(extra0);
    ar.WriteUInt(extra1);
    ar.WriteUInt(extra2);
    ar.WriteUInt(extra3);
    return SaveFountainLevel(ar);
}

bool DS_PtclFire::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra0 = ar.ReadInt();
    extra1 = ar.ReadDword();
    extra2 = ar.ReadDword();
    extra3 = ar.ReadDword();
    return ReadFountainLevel(ar);
}

void DS_PtclFire::InitParticle(CtrlParticle& p)
{
    ZQI_BurstPtclSys::InitParticle(p);
    // For example, gravity 5 along (0,-1,0) gives an acceleration of (0,-5,0).
    p.acceleration = ScreenDirection() * params.gravity.result;
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_WaterJet::Clone() const { return CloneSystem(*this); }

bool DS_WaterJet::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_WaterJet", 0);
    return SaveFountainLevel(ar);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_LightBeams::Clone() const { return CloneSystem(*this); }

bool DS_LightBeams::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_LightBeams", 1);
    return SaveFountainLevel(ar);
}

DS_PtclSmoke::DS_PtclSmoke()
{
    // Refreshes the wind's result, which becomes IPR_Wind's sideways velocity.
    wind.scale = 10.0f;
    wind.offset = -500.0f;
    wind.Recompute();
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_PtclSmoke::Clone() const { return CloneSystem(*this); }

bool DS_PtclSmoke::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PtclSmoke", 1);
    ar.WriteUInt(extra);
    ar.WriteUInt(wind.value);
    return SaveFountainLevel(ar);
}

bool DS_PtclSmoke::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra = ar.ReadDword();
    ReadParam(ar, wind);
    return ReadFountainLevel(ar);
}

void DS_PtclSmoke::InitParticle(CtrlParticle& p)
{
    // The wind routine goes on first. The physics flag is cleared on the shared block for every
    // new particle, so it stays off for the whole system.
    p.AddRoutine(RoutineHolder(new IPR_Wind(D3DXVECTOR3(wind.result, 0, 0), params.drag.result)), false);
    params.flags &= ~ClassicParticleSettings::kFlagPhysics;
    ZQI_BurstPtclSys::InitParticle(p);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_PtclFireStream::Clone() const { return CloneSystem(*this); }

bool DS_PtclFireStream::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_PtclFireStream", 1);
    ar.WriteUInt(extra);
    return SaveFountainLevel(ar);
}

bool DS_PtclFireStream::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    extra = ar.ReadDword();
    return ReadFountainLevel(ar);
}
