/*
 * Runs the two oscillations that a PtclTr_Oscilator holds: a cosine of an accumulated phase, or a
 * weighted sum of noise octaves over an accumulated time. Each frame the block's mode picks one of
 * them, and only that one advances its phase or time. Both results go through Oscillate, which
 * either scales a factor channel around the base or adds to an offset channel.
 */
#include "particles/engine/transforms/oscillator_transforms.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"
#include "framework/noise/noise.h"
#include "platform/win32/crt_rand.h"

namespace {

// The factor form scales the channel around the base; the offset form adds.
void Oscillate(float& channel, float value, float base, float amplitude)
{
    // With base 1 and amplitude 0.5, a value of 1 gives factor 1 and a value of -1 gives (-2 x 0.5
    // + 1) = 0, so the channel is multiplied by something in [0, 1].
    if (base != 0.0f)
        channel = ((value - base) * amplitude + base) * channel;
    else
        channel += value * amplitude;
}

}  // namespace

bool PtclTr_Harmonic::Apply(float dt, Particle& p)
{
    if (!block) return true;
    // The phase grows by frequency x dt radians, so at the default frequency 5 one cycle takes
    // about 1.26 s.
    phase += block->Frequency() * dt;
    Oscillate(Channel(p), std::cos(phase), base, block->Amplitude());
    return true;
}

PerlinNoiseRecord::PerlinNoiseRecord()
{
    // r is at most 32766, so r x r stays below 2^31 and fits the int32_t.
    const int32_t r = crt::rand() % 32767;
    seedOffset = r * r + 2;
}

PtclTr_Perlin::PtclTr_Perlin(float baseValue, int32_t channelIndex, const OscillationBlock* b)
    : PtclTr_FloatPrm(channelIndex), block(b), base(baseValue), noise(new PerlinNoiseRecord())
{
}

bool PtclTr_Perlin::Apply(float dt, Particle& p)
{
    if (!block || !noise) return true;
    time += block->Frequency() * dt;
    const PerlinNoiseRecord& r = *noise;
    // Octave i samples at baseFrequency x 2^i with weight persistence^i. With the single default
    // octave the sum is one sample, which is then scaled by the record's amplitude and the
    // block's.
    double sum = 0.0, f = r.baseFrequency, w = 1.0;
    for (int32_t i = 0; i < r.octaves; ++i) {
        sum += SmoothNoise2D(r.seedOffset, time * f + r.seedOffset) * w;
        f *= 2.0;
        w *= r.persistence;
    }
    Oscillate(Channel(p), static_cast<float>(r.amplitude * sum), base, block->Amplitude());
    return true;
}

PtclTr_Oscilator::PtclTr_Oscilator(int32_t channelIndex, const OscillationBlock* b, float baseValue)
    : PtclTr_Oscilator(channelIndex, b, baseValue, RandomUnit() * 6.2831855f)
{
}

PtclTr_Oscilator::PtclTr_Oscilator(int32_t channelIndex, const OscillationBlock* b, float baseValue, float phase)
    : harmonic(channelIndex, b, baseValue, phase), noise(baseValue, channelIndex, b), block(b)
{
}

bool PtclTr_Oscilator::Apply(float dt, Particle& p)
{
    if (!block) return true;
    // The part that is not selected keeps its phase or time, and it resumes from there when the
    // mode switches back.
    switch (block->Mode()) {
    case 1: return harmonic.Apply(dt, p);
    case 2: return noise.Apply(dt, p);
    default: return true;
    }
}
