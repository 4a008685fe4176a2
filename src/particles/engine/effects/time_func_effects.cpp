/*
 * The oscillating effects share one wave and one stored level. Each subclass picks its amplitude
 * scale in its constructor and applies Wave(clock) × Amplitude() to one quantity of the particle:
 * a channel factor, a translation, a stretch matrix or a Z turn. A record nests the subclass's own
 * fields, then the TimeFunc level with its own header and version, then the base level. The Read
 * functions take them in that same order; the subclass's outer header is already consumed before
 * Read is called.
 */
#include "particles/engine/effects/time_func_effects.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/noise/noise.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/slider_setup.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

float NewRandomPhase()
{
    // The rand result divided by 32767 lands in 0..2π as long as rand stays within 0..32767.
    return static_cast<float>(crt::rand()) / 32767.0f * kTwoPi;
}
}  // namespace

ZQI_PtclSysEffect_TimeFunc::ZQI_PtclSysEffect_TimeFunc(float amplitudeScale)
    : jitter(new ZQI_JitterParam()),
      wave(new TimeFuncParams()),
      randomPhaseOn(new MediaParamT<int32_t>(0)),
      phase(NewSharedSlider(0.06283186f, 0.0f, 0)),
      randomPhase(NewRandomPhase())
{
    // Keeps the amplitude's current value but gives the slider the subclass's scale: 1 for
    // Vibration, 0.01 for Pulsation and Deformation, 1.8 for Swinging.
    SetUpSlider(wave->amplitude, amplitudeScale, 0.0f, wave->amplitude.value);
}

ZQI_PtclSysEffect_TimeFunc::ZQI_PtclSysEffect_TimeFunc(const ZQI_PtclSysEffect_TimeFunc& other)
    : ZQI_ParticlSystem_Effect(other),
      jitter(other.jitter),
      wave(other.wave),
      randomPhaseOn(other.randomPhaseOn),
      phase(other.phase),
      randomPhase(NewRandomPhase())
{
}

float ZQI_PtclSysEffect_TimeFunc::Wave(float clock) const
{
    // With the switch on, each instance uses its own drawn phase, so copies of one effect run out
    // of step. With it off, they all follow the shared phase slider.
    const float ph = randomPhaseOn->value != 0 ? randomPhase : phase->result;
    const float a = wave->frequency.result * clock + ph;
    // Mode 1 uses two octaves of noise at the same argument; every other mode value falls back to
    // the cosine, which stays within -1..1.
    if (wave->mode.value == 1) return static_cast<float>(OctaveNoise1D(2, a, 2.0, 0.5));
    return std::cos(a);
}

bool ZQI_PtclSysEffect_TimeFunc::ReadTimeFuncLevel(DS_IOF_Archive& ar)
{
    // The level version only decides whether the random-phase switch and the phase slider follow.
    // A version 1 record leaves both at their constructed values.
    const uint32_t version = ar.ReadClassHeader();
    ReadSharedJitterParam(ar, jitter);
    // A null wave block is replaced before its fields are read into it.
    if (!wave) wave = DS_SafePtr<TimeFuncParams>(new TimeFuncParams());
    (void)ar.ReadInt();
    // The int just before the mode is read and discarded; WriteTimeFuncLevel always writes 1 in
    // that place.
    ReadParamDirect(ar, wave->mode);
    ReadParam(ar, wave->frequency);
    ReadParam(ar, wave->amplitude);
    ReadParam(ar, wave->spare);
    if (version > 1) {
        ReadSharedIntParam(ar, randomPhaseOn);
        ReadSharedSlider(ar, phase);
    }
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEffect_TimeFunc::WriteTimeFuncLevel(DS_IOF_Archive& ar) const
{
    // Always writes version 2, so the switch and phase are always stored and a record read back
    // takes the version > 1 branch. The field order here must match ReadTimeFuncLevel step for
    // step.
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_TimeFunc", 2);
    WriteJitterPairValues(ar, *jitter);
    ar.WriteInt(1);
    ar.WriteInt(wave->mode.value);
    ar.WriteUInt(wave->frequency.value);
    ar.WriteUInt(wave->amplitude.value);
    ar.WriteUInt(wave->spare.value);
    ar.WriteInt(randomPhaseOn->value);
    ar.WriteUInt(phase->value);
    return WriteBody(ar);
}

ZQI_PtclSysEffect_Pulsation::ZQI_PtclSysEffect_Pulsation() : ZQI_PtclSysEffect_TimeFunc(0.01f)
{
    wave->spare.Set(100, nullptr);
}

bool ZQI_PtclSysEffect_Pulsation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Pulsation", 1);
    ar.WriteInt(channel);
    return WriteTimeFuncLevel(ar);
}

bool ZQI_PtclSysEffect_Pulsation::Read(DS_IOF_Archive& ar, uint32_t)
{
    // There is no version gate: the channel always comes before the TimeFunc level.
    ar.ReadInt(channel);
    return ReadTimeFuncLevel(ar);
}

bool ZQI_PtclSysEffect_Pulsation::Apply(EffectContext& context, Particle& particle)
{
    // Every channel of the record may pulse (those the particle does not reset compound on
    // purpose); a stored index beyond them does nothing.
    if (channel < 0 || channel >= kChannelCount) return true;
    const float w = Wave(context.speed.total);
    // Worked example: the factor runs from 1 at w = -1 down to 1 - A at w = 1. With A = 0.5 the
    // channel is scaled between 1 and 0.5, and it never rises above 1 while A is non-negative.
    particle.channels[channel] *= 1.0f - (w + 1.0f) * Amplitude() * 0.5f;
    return true;
}

ZQI_PtclSysEffect_Vibration::ZQI_PtclSysEffect_Vibration() : ZQI_PtclSysEffect_Vibration(1.0f) {}

ZQI_PtclSysEffect_Vibration::ZQI_PtclSysEffect_Vibration(float amplitudeScale)
    : ZQI_PtclSysEffect_TimeFunc(amplitudeScale), direction(new ZQI_SmartAngle())
{
    direction->Set(90, nullptr);
}

bool ZQI_PtclSysEffect_Vibration::Save(DS_IOF_Archive& ar)
{
    // This header is version 2, so the space switch is stored; Deformation writes this same header
    // nested inside its own.
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Vibration", 2);
    return WriteVibrationLevel(ar);
}

bool ZQI_PtclSysEffect_Vibration::WriteVibrationLevel(DS_IOF_Archive& ar) const
{
    ar.WriteUInt(direction->value);
    ar.WriteInt(space.value);
    return WriteTimeFuncLevel(ar);
}

bool ZQI_PtclSysEffect_Vibration::Read(DS_IOF_Archive& ar, uint32_t version)
{
    return ReadVibrationLevel(ar, version);
}

bool ZQI_PtclSysEffect_Vibration::ReadVibrationLevel(DS_IOF_Archive& ar, uint32_t version)
{
    ReadSharedSmartAngle(ar, direction);
    // Records older than version 2 keep space at 0, so the direction is not turned by the
    // particle.
    if (version > 1) ReadParamDirect(ar, space);
    return ReadTimeFuncLevel(ar);
}

bool ZQI_PtclSysEffect_Vibration::Apply(EffectContext& context, Particle& particle)
{
    D3DXVECTOR3 d(direction->axis.x, direction->axis.y, direction->axis.z);
    // Space 1 takes only the rotation part of the particle's previous matrix. Its scale and
    // translation are split off and dropped, so the direction turns but is neither scaled nor
    // moved.
    if (space.value == 1) {
        D3DXVECTOR3 scale, translation;
        D3DXQUATERNION turn;
        D3DXMATRIX previous = particle.previous;
        D3DXMatrixDecompose(&scale, &turn, &translation, &previous);
        D3DXMATRIX r;
        D3DXMatrixRotationQuaternion(&r, &turn);
        D3DXVECTOR3 turned;
        D3DXVec3TransformCoord(&turned, &d, &r);
        d = turned;
    }
    // The translation grows by axis × wave × amplitude. With amplitude 50 and wave 1, the particle
    // shifts by 50 times the axis on top of what the translation already holds.
    const float s = Wave(context.speed.total) * Amplitude();
    particle.vectors[kVectorTranslation] += d * s;
    return true;
}

ZQI_PtclSysEffect_Deformation::ZQI_PtclSysEffect_Deformation() : ZQI_PtclSysEffect_Vibration(0.01f) {}

bool ZQI_PtclSysEffect_Deformation::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Deformation", 1);
    // The nested Vibration header lets Read recover the vibration-level version that the space
    // gate needs.
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Vibration", 2);
    return WriteVibrationLevel(ar);
}

bool ZQI_PtclSysEffect_Deformation::Read(DS_IOF_Archive& ar, uint32_t)
{
    // Reads that nested header and passes its version on; the version argument itself is unused.
    return ReadVibrationLevel(ar, ar.ReadClassHeader());
}

bool ZQI_PtclSysEffect_Deformation::Apply(EffectContext& context, Particle& particle)
{
    const float theta = direction->radians;
    D3DXMATRIX in, stretch, out, t;
    D3DXMatrixRotationZ(&in, theta);
    // Worked example: wave 1 with amplitude 0.5 scales by 1.5, and wave -1 scales by 0.5. The
    // turns before and after put that scale on the axis the angle picks and leave the
    // perpendicular unscaled.
    D3DXMatrixScaling(&stretch, 1.0f + Wave(context.speed.total) * Amplitude(), 1.0f, 1.0f);
    D3DXMatrixRotationZ(&out, -theta);
    D3DXMatrixMultiply(&t, &in, &stretch);
    D3DXMatrixMultiply(&t, &t, &out);
    // The stretch is multiplied onto the existing deformation, so several deformations compose in
    // the order they are applied.
    D3DXMatrixMultiply(&particle.deformation, &particle.deformation, &t);
    return true;
}

ZQI_PtclSysEffect_Swinging::ZQI_PtclSysEffect_Swinging() : ZQI_PtclSysEffect_TimeFunc(1.8f) {}

bool ZQI_PtclSysEffect_Swinging::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_Swinging", 1);
    return WriteTimeFuncLevel(ar);
}

bool ZQI_PtclSysEffect_Swinging::Read(DS_IOF_Archive& ar, uint32_t)
{
    return ReadTimeFuncLevel(ar);
}

bool ZQI_PtclSysEffect_Swinging::Apply(EffectContext& context, Particle& particle)
{
    D3DXMATRIX r;
    // The amplitude is taken as degrees and 2π/360 turns it into radians, so an amplitude of 90
    // rocks up to a quarter turn each way.
    D3DXMatrixRotationZ(&r, Wave(context.speed.total) * Amplitude() * 2.0f * kPi / 360.0f);
    D3DXMatrixMultiply(&particle.rotation, &particle.rotation, &r);
    return true;
}
