#pragma once
// Effects that oscillate over the effect clock: a pulsing channel, a shake along a direction,
// a stretch along a direction and a rocking turn. They share one wave, a cosine or a
// two-octave noise of (frequency x clock + phase), the phase a slider or each particle's own.
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_param_t.h"
#include "particles/engine/effects/effect_base.h"
#include "particles/engine/geometry/effect_param_blocks.h"

class ZQI_PtclSysEffect_TimeFunc : public ZQI_ParticlSystem_Effect {
public:
    // The amplitude slider's scale is the subclass's.
    explicit ZQI_PtclSysEffect_TimeFunc(float amplitudeScale);
    // Shares every parameter, draws a new random phase.
    ZQI_PtclSysEffect_TimeFunc(const ZQI_PtclSysEffect_TimeFunc& other);

    // The wave at the effect clock: cos, or two octaves of noise for mode 1.
    float Wave(float clock) const;
    float Amplitude() const { return wave->amplitude.result; }

    // "ZQI_PtclSysEffect_TimeFunc" version 2, then the base level.
    bool ReadTimeFuncLevel(DS_IOF_Archive& ar);
    bool WriteTimeFuncLevel(DS_IOF_Archive& ar) const;

    DS_SafePtr<ZQI_JitterParam> jitter;
    DS_SafePtr<TimeFuncParams> wave;
    DS_SafePtr<MediaParamT<int32_t>> randomPhaseOn;
    DS_SafePtr<UINTSclaleTo<float>> phase;
    float randomPhase;
};

class ZQI_PtclSysEffect_Pulsation : public ZQI_PtclSysEffect_TimeFunc {
public:
    ZQI_PtclSysEffect_Pulsation();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A channel outside the record leaves the particle alone.
    bool Apply(EffectContext& context, Particle& particle) override;

    int32_t channel = kChannelSize;
};

class ZQI_PtclSysEffect_Vibration : public ZQI_PtclSysEffect_TimeFunc {
public:
    ZQI_PtclSysEffect_Vibration();
    bool Save(DS_IOF_Archive& ar) override;
    // The space switch is stored from version 2.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;

    DS_SafePtr<ZQI_SmartAngle> direction;
    MediaParamT<int32_t> space{0};  // 1: the direction turns with the particle

protected:
    explicit ZQI_PtclSysEffect_Vibration(float amplitudeScale);
    bool ReadVibrationLevel(DS_IOF_Archive& ar, uint32_t version);
    bool WriteVibrationLevel(DS_IOF_Archive& ar) const;
};

class ZQI_PtclSysEffect_Deformation : public ZQI_PtclSysEffect_Vibration {
public:
    ZQI_PtclSysEffect_Deformation();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;
};

class ZQI_PtclSysEffect_Swinging : public ZQI_PtclSysEffect_TimeFunc {
public:
    ZQI_PtclSysEffect_Swinging();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;
};
