#pragma once
// The kind, frequency and amplitude of one oscillating particle channel. The oscillator
// transforms read it every frame, so an edit reaches every living particle.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"

class CtrlParticle;
class DS_IOF_Archive;

class OscillationBlock {
public:
    // Mode 0 (none), frequency 5.0 (slider 50 x 0.1), amplitude 0.5 (slider 100 x 0.005).
    OscillationBlock();

    // 1 cosine, 2 noise; any other value oscillates nothing.
    int32_t Mode() const { return mode.value; }
    float Frequency() const { return frequency.result; }
    float Amplitude() const { return amplitude.result; }

    // Gives a classic particle a routine that makes this oscillation on one of its channels,
    // applied once at once: around one the channel swings below 1, around zero it becomes the
    // oscillation itself. Defined with the classic routines.
    void AttachRoutineAroundOne(int channel, CtrlParticle& particle) const;
    void AttachRoutineAroundZero(int channel, CtrlParticle& particle) const;

    MediaParamT<int32_t> mode{0};
    UINTSclaleTo<float> frequency;
    UINTSclaleTo<float> amplitude;
};

// Amplitude slider, frequency slider (each announced only when it changes), then the mode,
// stored directly.
DS_IOF_Archive& ReadOscillationBlock(DS_IOF_Archive& ar, OscillationBlock& block);
void WriteOscillationBlock(DS_IOF_Archive& ar, const OscillationBlock& block);
