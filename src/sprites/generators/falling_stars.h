#pragma once
// Shooting stars across a region: born at random places at a random rate, they fly in one
// direction while they spin, fade in, hold and fade out, and leave a trail of small fading
// particles. Stars and trails go as sprites into one layer of the mask chain and as larger
// glows into the other; the final technique lays both over the picture below.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "sprites/generators/generator_bases.h"

class DS_FallingStars : public DS_ParticleRctRgnGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;
    // Stars one step may make.
    static constexpr long long kMaxStarsPerStep = 4096;

    DS_FallingStars();
    DS_FallingStars(const DS_FallingStars& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_FallingStars>(*this); }
    // Textures, effect and mask target; the stored stars go; four batches: stars, trails,
    // star glows, trail glows.
    void Attach(DS_ParticlesObj& object) override;
    void Update(float t, DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // The final technique reads the picture below whenever it can be drawn.
    bool NeedsBackground() override { return CanComposite(); }

    // Trails from every star, then new stars.
    void EmitStars();
    // The four batches from the stars and their trails.
    void BuildQuads(DS_ParticlesObj& object);

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Pixels per second = value x 8.
    UINTSclaleTo<float> starSpeed;
    // Mean stars per second = value x 0.02; carries the last star time.
    PerSecondCounterRnd starRate;
    MediaDirection direction;
    // Star quad side in pixels.
    MediaParamT<std::uint32_t> starSize{0u};
    // Glow side / sprite side = 1 + value x 0.04.
    UINTSclaleTo<float> glowFactor;
    TimeParam holdTime;
    TimeParam fadeInTime;
    TimeParam fadeOutTime;
};
