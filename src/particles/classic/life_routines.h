#pragma once
// Routines that count a particle's age and decide how long it lives.
#include "particles/classic/ctrl_particle.h"

class IPR_ConstantAge : public InnerParticleRoutine {
public:
    explicit IPR_ConstantAge(float lifetime) : lifetime(lifetime) {}
    // age += dt; the particle stays while its age has not passed the lifetime.
    bool Step(float dt, CtrlParticle& particle) override;
    virtual float Lifetime() const { return lifetime; }

    float lifetime;
};

// Counts the age and never ends the particle; its lifetime is only read by others.
class IPR_HeadAge : public IPR_ConstantAge {
public:
    using IPR_ConstantAge::IPR_ConstantAge;
    bool Step(float dt, CtrlParticle& particle) override;
};

// The age is a distance: it grows by the speed value per second.
class IPR_ConstDistance : public IPR_ConstantAge {
public:
    IPR_ConstDistance(float lifetime, const float* speed) : IPR_ConstantAge(lifetime), speed(speed) {}
    bool Step(float dt, CtrlParticle& particle) override;

    // The owner's speed value, read every step (1 when none).
    const float* speed;
};
