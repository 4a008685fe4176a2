#pragma once
// Grass: blades standing on the bottom edge of the view, each swaying about its root in a
// wave that travels across the canvas.
#include <cstdint>
#include <memory>

#include "sprites/base_sprite_prop.h"

class DS_GrassConstructor : public DS_ParticleSystemCtrl {
public:
    DS_GrassConstructor();

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_GrassConstructor>(*this); }
    // A root on the view's bottom edge, a phase of its own and a random facing.
    void InitSprite(SpriteParticle& s) override;
    // Leans the blade by the wave at its place and moves its centre so the root stays put.
    void UpdateSprite(SpriteParticle& s) override;
    std::uint32_t FadeColor(std::uint32_t argb) override { return FadeColorInTimingModeOne(argb); }
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Degrees either side of upright.
    float amplitude = 3.0f;
};
