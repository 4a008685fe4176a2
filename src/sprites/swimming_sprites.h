#pragma once
// Sprites that swim about the view: fish turn back once they have left it sideways and
// bounce off its top and bottom; ghosts swim as fish, fade with their time line and reappear
// somewhere else when it comes back; birds fly as fish but never slower than 70 percent of
// their top speeds.
#include <cstdint>
#include <memory>

#include "sprites/base_sprite_prop.h"

class DS_FishConstructor : public DS_ParticleSystemCtrl {
public:
    bool Save(DS_IOF_Archive& ar) override { return WriteFishLevel(ar); }
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_FishConstructor>(*this); }
    bool IsOverLimit(int* value) override
    {
        (void)value;
        return waiting;
    }
    // A random place and velocity; a fish swimming left shows its picture mirrored.
    void InitSprite(SpriteParticle& s) override;
    void UpdateSprite(SpriteParticle& s) override;

    // "DS_FishConstructor", 1, the two top speeds, then the sprite level.
    bool WriteFishLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Pixels per second.
    float maxSpeedX = 80.0f;
    float maxSpeedY = 50.0f;
};

class DS_GhostConstructor : public DS_FishConstructor {
public:
    DS_GhostConstructor();

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_GhostConstructor>(*this); }
    void InitSprite(SpriteParticle& s) override;
    // Swims; while the time line is off the control remembers it, and the first sprite
    // updated after it comes back is placed anew. Alpha follows the time line's level.
    void UpdateSprite(SpriteParticle& s) override;
    // Version 1 carried no time line of its own kind: it gets a random one.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The time line was off: the next sprite updated while it is not starts again.
    bool pending = false;
};

class DS_BirdConstructor : public DS_FishConstructor {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_BirdConstructor>(*this); }
    // Swims as a fish, then speeds up whatever falls below 70 percent of a top speed, in the
    // direction it already had.
    void UpdateSprite(SpriteParticle& s) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
};
