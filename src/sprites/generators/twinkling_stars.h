#pragma once
// An air brush whose points flicker: each star holds its size for a while, now and then
// flashing larger, on a clock of its own; the quads follow every frame.
#include <cstdint>
#include <memory>

#include "sprites/generators/air_brush.h"

class DS_TwinklingStars : public DS_AirBrush {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_TwinklingStars();
    DS_TwinklingStars(const DS_TwinklingStars& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_TwinklingStars>(*this); }
    // Textures, effect and mask target, one batch, a twinkle on every star the batch draws
    // (twinkles are not stored), then the quads.
    void Attach(DS_ParticlesObj& object) override;
    // The twinkle clock, every drawn star's processes with its step, then the quads.
    void Update(float t, DS_ParticlesObj& object) override;
    // A star of size a with a random alpha of 0.5 to 1 and its twinkle; the quads follow at
    // the next update.
    void AddStrokePoint(const D3DXVECTOR3& position, float a, float b, float c, float d) override;
    // A twinkle of channel 1 about the point's size, picking its first value at the first
    // step.
    static void AttachTwinkle(GeneratorParticle& point);

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Factor 1 + value / 100.
    MediaSpeedParam twinkleSpeed;
};
