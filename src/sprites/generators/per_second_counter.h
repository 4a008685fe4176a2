#pragma once
// A rate slider in particles per second that also remembers when it last let one out, so
// fractions of a particle add up over frames until a whole one is due.
#include "framework/params/scaled_params.h"

class PerSecondCounter : public UINTSclaleTo<float> {
public:
    PerSecondCounter() = default;
    PerSecondCounter(const PerSecondCounter& other) = default;
    virtual ~PerSecondCounter() = default;

    // The whole particles due at time t since the last emission (truncated toward zero,
    // held within +-cap); a non-zero answer makes t the last emission time.
    long long Due(float t, long long cap);

    float lastEmission = 0.0f;
};

// The same counter as the falling stars keep it.
class PerSecondCounterRnd : public PerSecondCounter {
public:
    PerSecondCounterRnd() = default;
    PerSecondCounterRnd(const PerSecondCounterRnd& other) = default;
};
