#pragma once
// Sprites that drift on their own and pulse in alpha: god rays (tall bands leaning by an
// angle that sway sideways), sparkles (drifting twinkles that grow with their alpha) and fog
// patches (drifting, bouncing inside the view and slowly spinning).
#include <cstdint>
#include <memory>

#include "sprites/base_sprite_prop.h"

class DS_GodRayConstructor : public DS_ParticleSystemCtrl {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_GodRayConstructor>(*this); }
    void InitSprite(SpriteParticle& s) override;
    void UpdateSprite(SpriteParticle& s) override;
    // After the caller took the level's name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // How far the band leans sideways per pixel down for a stored angle: 90 stands upright,
    // 45 leans one pixel left per pixel down; 0, 180 and 360 stand upright too.
    static float LeanOfAngle(std::uint32_t angle);

    // Degrees.
    MediaParamT<std::uint32_t> angle{80u};
};

class DS_SparkleConstructor : public DS_ParticleSystemCtrl {
public:
    DS_SparkleConstructor();

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_SparkleConstructor>(*this); }
    void InitSprite(SpriteParticle& s) override;
    // Drifts and pulses; the star grows with its alpha, wider than high until it is full.
    void UpdateSprite(SpriteParticle& s) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
};

class DS_FogConstructor : public DS_ParticleSystemCtrl {
public:
    DS_FogConstructor();

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_FogConstructor>(*this); }
    // A random place and drift, and a small spin of its own kept in the sprite's kind block.
    void InitSprite(SpriteParticle& s) override;
    // Drifts, pulses between kind values A and B, turns back at the view's edges and spins.
    void UpdateSprite(SpriteParticle& s) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Pixels per second.
    float maxSpeedX = 40.0f;
    float maxSpeedY = 40.0f;
};
