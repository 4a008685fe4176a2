#pragma once
// A fan of textured rays about the anchor: evenly spaced round the full circle or, with the
// random switch, with gaps and lengths from a fixed seed so the pattern is the same every
// frame. The fan turns one way or the other, or swings; the time-line level can shorten or
// fade the rays. Drawn through the blend mask.
#include <cstdint>
#include <memory>

#include "sprites/generators/generator_bases.h"

class DS_RadialRays : public DS_StaticGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_RadialRays();
    DS_RadialRays(const DS_RadialRays& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_RadialRays>(*this); }
    // Textures, effect, the mask target, one batch, then the rays.
    void Attach(DS_ParticlesObj& object) override;
    // The clock, then the fan's rotation: the total (mode 0 and any unknown mode), minus the
    // total (1), or the sine of the total times the swing amplitude (2).
    void Update(float t, DS_ParticlesObj& object) override;
    // The rays again, then through the blend mask with the chosen picture; none outside the
    // pictures.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;

    // Batch 0 from the settings and the rotation. With the random switch the C runtime's
    // generator is seeded with the seed and, afterwards, with the value it gave first, so
    // later users of rand() do not repeat the pattern. A ray of no length is a quad of no
    // area that keeps its slot and its draws.
    void BuildRays();

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<std::uint32_t> length{0u};
    MediaParamT<std::uint32_t> width{0u};
    MediaParamT<std::uint32_t> count{0u};
    MediaParamT<std::int32_t> textureIndex{0};
    MediaParamT<std::int32_t> randomSwitch{0};
    MediaParamT<std::uint32_t> seed{0u};
    // m = 1 - value / 100: the smallest length and gap factors.
    UINTSclaleTo<float> randomness;
    // 50 gives 1 radian a second.
    MediaSpeedParam rotationSpeed;
    MediaParamT<std::int32_t> rotationMode{0};
    // e = 1 - value / 100; at 100 the level acts fully.
    UINTSclaleTo<float> levelInfluence;
    // Radians for the swing.
    UINTSclaleTo<float> swingAmplitude;
    // Of the fan about z; set by Update, not stored.
    D3DXMATRIX rotation;
};
