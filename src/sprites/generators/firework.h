#pragma once
// Fireworks from the anchor: shells fly off in random directions and, as sources, trail
// sparks that spread, fade and grow. A cyclic time line sends a burst of shells each time it
// comes on; a continuous one sends single shells at a steady pace. Shells and sparks go as
// squares into one layer of the mask chain and as larger glows into the other; the final
// technique lays both over the picture below.
#include <cstdint>
#include <memory>

#include "sprites/generators/origin_generator.h"

class DS_Firework : public DS_ParticleOriginGenerator {
public:
    DS_Firework();
    DS_Firework(const DS_Firework& other) = default;

    // Textures, effect and mask target; the stored shells go; two batches: squares, glows.
    void Attach(DS_ParticlesObj& object) override;
    // The clock step on the origin level's speed, the emission, then both batches.
    void Update(float t, DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // The final technique reads the picture below whenever it can be drawn.
    bool NeedsBackground() override { return CanComposite(); }
    // How a shell starts: its life fraction grows by 1 over lifetime seconds.
    virtual void InitShell(GeneratorParticle& shell, float lifetime) = 0;

    // Shells and sparks step, sparks leave every shell, and new shells go: a burst when a
    // cyclic time line comes on, one every 0.5 / shell count seconds with a continuous one.
    void Emit(float step);
    // Shells, then sparks: squares into batch 0, glows into batch 1.
    void BuildQuads(DS_ParticlesObj& object);

    MediaParamT<std::uint32_t> shellCount{0u};
    // Square side of shells and sparks in pixels, times their channel 1.
    MediaParamT<std::uint32_t> shellSize{0u};
    // Pixels per second = value x 4.
    UINTSclaleTo<float> shellSpeed;
    // Glow side / square side = 1 + value x 0.04.
    UINTSclaleTo<float> glowFactor;
    // The shells' y acceleration = value x 4; not stored.
    UINTSclaleTo<float> gravity;
    // A burst may go at the next state that is not off.
    bool armed = true;
    // Origin-clock time of the next single shell.
    float nextShellTime = 0.0f;

private:
    // One shell at the anchor, when there is room for it.
    void LaunchShell(float lifetime);
};

class DS_FireworkSimple : public DS_Firework {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_FireworkSimple() = default;
    DS_FireworkSimple(const DS_FireworkSimple& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_FireworkSimple>(*this); }
    // Life fraction 0, size 1; flies at the shell speed in a random direction under gravity.
    void InitShell(GeneratorParticle& shell, float lifetime) override;
    // Alpha the level now, falling by 1 over the lifetime; the size grows by the particle
    // size over it; a random motion up to the particle speed.
    void InitParticle(GeneratorParticle& spark, const GeneratorParticle& shell) override;

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
};
