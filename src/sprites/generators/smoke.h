#pragma once
// Smoke from the anchor: puffs that drift with a wind, grow, fade in, fade out and turn, one
// rotated quad each. It starts with five seconds of smoke already made.
#include <cstdint>
#include <memory>

#include "sprites/generators/origin_generator.h"

class DS_Smoke : public DS_ParticleOriginGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;
    // The warm-up at attach: this many steps of kWarmUpStep seconds.
    static constexpr int kWarmUpSteps = 100;
    static constexpr float kWarmUpStep = 0.05f;

    DS_Smoke();
    DS_Smoke(const DS_Smoke& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_Smoke>(*this); }
    // One batch, then the warm-up at the level the time line has now; the clock is left alone.
    void Attach(DS_ParticlesObj& object) override;
    // The particles' step, then batch 0 from the puffs.
    void Update(float t, DS_ParticlesObj& object) override;
    // Batch 0 with picture 0, through the effect's current technique or alpha blended.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // A puff: wind as its acceleration; it grows from 0.5 by 1 over its life, fades in over
    // the first fifth at 5 x level, fades out by 1 a second and spins at up to 50 degrees a
    // second either way, its axes turned at random.
    OriginParticle NewOriginParticle() override;

    // Batch 0: one rotated quad a puff, as many as the batch holds.
    void BuildQuads(DS_ParticlesObj& object);

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Horizontal acceleration in pixels per second squared = value x 2 - 100 (50: none).
    UINTSclaleTo<float> wind;
};
