#pragma once
// The per-particle transform: a small object attached to one particle that changes it once a
// frame. A particle's behaviour is the ordered list of its transforms.
#include <cstdint>
#include <utility>

#include "framework/params/ds_safe_ptr.h"
#include "particles/engine/particle/particle.h"

class ZQI_PtclTransform {
public:
    virtual ~ZQI_PtclTransform() = default;
    // Advances the particle by dt seconds; false means the particle must die.
    virtual bool Apply(float dt, Particle& particle) = 0;
    // Called once at birth before the first Apply.
    virtual void Restart(Particle&) {}
};

// A transform that works on one float channel of the particle.
class PtclTr_FloatPrm : public ZQI_PtclTransform {
public:
    // Channels beyond the record are taken to its last one.
    explicit PtclTr_FloatPrm(int32_t channelIndex);

    float& Channel(Particle& p) const { return p.channels[channel]; }
    // The particle's seed of this channel: channel + 6, for the channels that have one.
    float Seed(const Particle& p) const;

    int32_t channel;
};

// Appends a new transform to the particle's list and returns it.
template <class T, class... Args>
T& AttachTransform(Particle& particle, Args&&... args)
{
    T* transform = new T(std::forward<Args>(args)...);
    particle.transforms.emplace_back(transform);
    return *transform;
}

// Runs Restart and then Apply(0) on every transform of the particle, in order (a birth step).
void RestartTransforms(Particle& particle);
// Apply(0) on every transform, in order; results ignored.
void ApplyTransformsOnce(Particle& particle);
