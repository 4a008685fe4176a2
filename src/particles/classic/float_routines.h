#pragma once
// Routines that act on one float of a particle: ramps, oscillations and noise. The
// oscillation settings attach them through OscillationBlock's members, defined here.
#include <cstdint>

#include "particles/classic/ctrl_particle.h"

class FloatParamRoutine : public InnerParticleRoutine {};

// Moves the float at index (counted from the age) at rate per second of age once the age
// passes lastAge, until amount is used up.
class IPR_Increment : public FloatParamRoutine {
public:
    IPR_Increment(int index, float lastAge, float amount, float rate)
        : index(index), lastAge(lastAge), remaining(amount), rate(rate) {}
    bool Step(float dt, CtrlParticle& particle) override;
    int index;
    float lastAge;
    float remaining;
    float rate;
};

// channel *= A until rampStart, B after rampEnd, linear between.
class IPR_IncrementM : public FloatParamRoutine {
public:
    IPR_IncrementM(int channel, float a, float b, float rampStart, float rampEnd)
        : channel(channel), a(a), b(b), rampStart(rampStart), rampEnd(rampEnd) {}
    bool Step(float dt, CtrlParticle& particle) override;
    int channel;
    float a, b, rampStart, rampEnd;
};

class OscilationRoutine : public FloatParamRoutine {};

// channel *= cos(age x frequency + phase) x amplitude + base.
class IPR_Harmonic : public OscilationRoutine {
public:
    IPR_Harmonic(int channel, float phase, float base, float frequency, float amplitude)
        : channel(channel), phase(phase), base(base), frequency(frequency), amplitude(amplitude) {}
    bool Step(float dt, CtrlParticle& particle) override;
    int channel;
    float phase, base, frequency, amplitude;
};

// channel *= amplitude x (three octaves of smooth noise over time) + base.
class IPR_Perlin : public OscilationRoutine {
public:
    struct Octaves {
        double persistence;
        double frequency;
        double amplitude;
        int32_t count;
        int32_t seed;
    };
    // Draws its seed and applies itself once with dt 0.
    IPR_Perlin(CtrlParticle& particle, int channel, float amplitude, float base, float frequency);
    bool Step(float dt, CtrlParticle& particle) override;
    int channel;
    float time = 0.0f;
    float base;
    Octaves octaves;
};
