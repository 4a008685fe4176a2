/*
 * Defines the float routines and the way oscillation blocks attach them. Each Step reads the
 * particle's age and changes one float: Increment moves a float by a rate per second of age until
 * its amount is spent, while IncrementM, Harmonic and Perlin multiply a channel that Update has
 * reset before the routines run. A block in mode 1 attaches a harmonic with a random phase, in
 * mode 2 a Perlin routine with four times its amplitude, and both are applied once before their
 * first step.
 */
#include "particles/classic/float_routines.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"
#include "framework/noise/noise.h"
#include "particles/engine/transforms/oscillation_block.h"
#include "platform/win32/crt_rand.h"

bool IPR_Increment::Step(float, CtrlParticle& p)
{
    // Nothing happens once the amount is spent or while the age has not passed lastAge, so a
    // routine made with a later lastAge waits for it.
    if (!(remaining > 0.0f) || !(p.Age() > lastAge)) return true;
    const float d = std::fabs((p.Age() - lastAge) * rate);
    // The last move is clipped to what remains: amount 1, rate 4 and an age step of 0.5 give d 2
    // and a move of 1, after which remaining is -1 and the routine stops.
    const float move = d < remaining ? d : remaining;
    if (float* f = p.FloatAt(index)) *f += rate < 0.0f ? -move : move;
    remaining -= d;
    lastAge = p.Age();
    return true;
}

bool IPR_IncrementM::Step(float, CtrlParticle& p)
{
    const float age = p.Age();
    float c = a;
    if (age > rampEnd)
        c = b;
    else if (age > rampStart)
        c = a + (b - a) * (age - rampStart) / (rampEnd - rampStart);
    if (channel >= 0 && channel < 7) p.Channel(channel) *= c;
    return true;
}

bool IPR_Harmonic::Step(float, CtrlParticle& p)
{
    if (channel >= 0 && channel < 7) p.Channel(channel) *= std::cos(p.Age() * frequency + phase) * amplitude + base;
    return true;
}

IPR_Perlin::IPR_Perlin(CtrlParticle& particle, int channel, float amplitude, float base, float frequency)
    : channel(channel), base(base)
{
    // The modulo keeps s below 32767, so s * s + 2 stays within a 32-bit int.
    const int32_t s = crt::rand() % 32767;
    octaves = {0.5, double(frequency), double(amplitude) * 0.5, 3, s * s + 2};
    Step(0.0f, particle);
}

bool IPR_Perlin::Step(float dt, CtrlParticle& p)
{
    time += dt;
    double sum = 0.0, weight = 1.0, g = octaves.frequency;
    for (int32_t i = 0; i < octaves.count; ++i) {
        sum += SmoothNoise2D(double(octaves.seed), double(time) * g + double(octaves.seed)) * weight;
        weight *= octaves.persistence;
        g *= 2.0;
    }
    if (channel >= 0 && channel < 7) p.Channel(channel) *= float(octaves.amplitude * sum) + base;
    return true;
}

namespace {
void AttachOscillation(const OscillationBlock& block, int channel, CtrlParticle& p, bool aroundOne)
{
    const float f = block.Frequency(), a = block.Amplitude();
    // Around one the base is 1 - a, so a harmonic factor swings between 1 - 2a and 1; with a 0.25
    // that is 0.5 to 1.
    const float base = aroundOne ? 1.0f - a : 0.0f;
    if (block.Mode() == 1) {
        // The phase is a random angle up to 2 pi; stepping once before attaching gives the channel
        // its value at birth.
        auto* harmonic = new IPR_Harmonic(channel, RandomUnit() * 6.2831855f, base, f, a);
        RoutineHolder holder(harmonic);
        harmonic->Step(0.0f, p);
        p.AddRoutine(holder, false);
    } else if (block.Mode() == 2) {
        p.AddRoutine(RoutineHolder(new IPR_Perlin(p, channel, 4.0f * a, base, f)), false);
    }
}
}  // namespace

void OscillationBlock::AttachRoutineAroundOne(int channel, CtrlParticle& particle) const
{
    AttachOscillation(*this, channel, particle, true);
}

void OscillationBlock::AttachRoutineAroundZero(int channel, CtrlParticle& particle) const
{
    AttachOscillation(*this, channel, particle, false);
}
