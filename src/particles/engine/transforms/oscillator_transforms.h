#pragma once
// Oscillation of one particle channel, as an oscillation block selects it: a cosine or a
// smooth noise. A base of 0 adds to an offset channel; any other base scales a factor channel.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "particles/engine/transforms/oscillation_block.h"
#include "particles/engine/transforms/transform.h"

class PtclTr_Harmonic : public PtclTr_FloatPrm {
public:
    PtclTr_Harmonic(int32_t channelIndex, const OscillationBlock* b, float baseValue, float phaseValue)
        : PtclTr_FloatPrm(channelIndex), block(b), base(baseValue), phase(phaseValue) {}
    bool Apply(float dt, Particle& p) override;

    const OscillationBlock* block;
    float base;
    float phase;
};

// The noise of one PtclTr_Perlin, shared with its copies.
struct PerlinNoiseRecord {
    PerlinNoiseRecord();  // draws the seed offset: (rand() mod 32767)^2 + 2

    double persistence = 0.5;
    double baseFrequency = 1.0;
    double amplitude = 2.0;
    int32_t octaves = 1;
    int32_t seedOffset;
};

class PtclTr_Perlin : public PtclTr_FloatPrm {
public:
    PtclTr_Perlin(float baseValue, int32_t channelIndex, const OscillationBlock* b);
    bool Apply(float dt, Particle& p) override;

    const OscillationBlock* block;
    float base;
    float time = 0.0f;
    DS_SafePtr<PerlinNoiseRecord> noise;
};

// Both oscillators, of which the block's mode runs one (1 cosine, 2 noise, else none). Built
// with a random phase (one rand()) and then the noise part's seed (one more).
class PtclTr_Oscilator : public ZQI_PtclTransform {
public:
    PtclTr_Oscilator(int32_t channelIndex, const OscillationBlock* b, float baseValue);
    // With a phase of the creator's choosing (a group's common phase); only the noise seed is drawn.
    PtclTr_Oscilator(int32_t channelIndex, const OscillationBlock* b, float baseValue, float phase);
    bool Apply(float dt, Particle& p) override;

    PtclTr_Harmonic harmonic;
    PtclTr_Perlin noise;
    const OscillationBlock* block;
};
