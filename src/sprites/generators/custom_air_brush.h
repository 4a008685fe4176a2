#pragma once
// An air brush whose dabs are an animated picture of its own, cycled by a frame clock.
#include <cstdint>
#include <memory>

#include "sprites/generators/air_brush.h"

class DS_CustomAirBrush : public DS_AirBrush {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_CustomAirBrush();
    DS_CustomAirBrush(const DS_CustomAirBrush& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_CustomAirBrush>(*this); }
    // Textures, effect and mask target, one batch, the brush picture's frames (its aspect
    // becomes the quads'), then the quads: they follow the time-line level only here.
    void Attach(DS_ParticlesObj& object) override;
    // The frame clock, then the picture's frames at its total.
    void Update(float t, DS_ParticlesObj& object) override;
    // The brush picture's current frame through the blend mask; nothing without one.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    DS_ImageFileLink customImage;
    // 100 gives 1.0.
    MediaSpeedParam frameSpeed;
    LinkTextureSet customSet;
};
