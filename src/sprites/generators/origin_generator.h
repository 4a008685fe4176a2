#pragma once
// The branch base of the generators whose particles all start at the anchor: it emits its
// own origin particles at a rate scaled by the time line's level, moves them by their motion
// steps and drops them when their life runs out. The fireworks take their clock and stored
// parameters from this level but keep shells and sparks in the generator lists instead.
#include <cstdint>
#include <list>

#include "framework/paramblocks/geometric_params.h"
#include "sprites/generators/generator_bases.h"
#include "sprites/generators/origin_particle.h"

class DS_ParticleOriginGenerator : public DS_StaticGenerator {
public:
    static constexpr std::uint32_t kVersion = 2;
    // Particles one step may make; a rate so high that the interval no longer changes the
    // accumulator would otherwise never end the step.
    static constexpr int kMaxBirthsPerStep = 4096;

    DS_ParticleOriginGenerator();
    DS_ParticleOriginGenerator(const DS_ParticleOriginGenerator& other) = default;

    bool Save(DS_IOF_Archive& ar) override { return WriteOriginLevel(ar); }
    // The clock step on this level's speed, then the particles' step.
    void Update(float t, DS_ParticlesObj& object) override;

    // The anchor-born particle: life, position, a velocity of 100 in a random direction of
    // the sector; no motion steps.
    virtual OriginParticle NewOriginParticle();

    // Ages and moves every particle, drops those whose life fell below 0, then emits what the
    // accumulated time makes due at rate x level.
    void StepParticles(float dt);
    // The step, total and last of this level's clock.
    void StepOriginClock(float t) { originSpeed.Advance(t); }
    float OriginStep() const { return originSpeed.step; }
    float OriginTotal() const { return originSpeed.total; }
    // Whether one more particle of any list may live: within this generator's bound and the
    // process-wide budget.
    bool HasRoomForOneMoreOrigin() const;

    // ---- stored form
    // "DS_ParticleOriginGenerator", 2, lifetime, rate, size, angle, spread, speed, then the
    // anchor level.
    bool WriteOriginLevel(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Seconds = value x 0.04.
    UINTSclaleTo<float> originLifetime;
    // Particles per second at level 1.
    MediaParamT<std::uint32_t> originRate{0u};
    // Quad size in pixels; classes multiply it by the particle's size.
    MediaParamT<std::uint32_t> originSize{0u};
    MediaSector direction;
    // Clock rate = value x 0.02.
    MediaSpeedParam originSpeed;
    std::list<OriginParticle> originParticles;
    // Emission time not yet turned into particles.
    float accumulator = 0.0f;
};
