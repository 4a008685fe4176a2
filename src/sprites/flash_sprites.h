#pragma once
// Flash sprites: a picture flashes up at a random place, turned a little and perhaps
// mirrored, flickers as it fades out over a sixth of a second of view time, and waits a
// random pause of absolute time before the next flash.
#include <cstdint>
#include <memory>

#include "sprites/base_sprite_prop.h"

class DS_LightingConstructor : public DS_ParticleSystemCtrl {
public:
    DS_LightingConstructor();

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_LightingConstructor>(*this); }
    // A new place, size, turn and mirror, dark until its first update.
    void InitSprite(SpriteParticle& s) override;
    void UpdateSprite(SpriteParticle& s) override;
    // Flashes are not faded by the time line.
    std::uint32_t FadeColor(std::uint32_t argb) override { return argb; }
    // Old levels have no pauses; every level ends with the time line made random.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Hundredths of a second between flashes, drawn from min..max.
    MediaParamT<std::uint32_t> minPause{100u};
    MediaParamT<std::uint32_t> maxPause{500u};
};
