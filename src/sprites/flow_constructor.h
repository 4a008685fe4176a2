#pragma once
// Flow sprites: every sprite moves in one direction at one speed with a random lateral
// wander, and meets an edge rule at each edge of the view. Rain is a flow whose sprites
// pulse in alpha and fall fast.
#include <cstdint>
#include <memory>

#include "framework/params/media_controls.h"
#include "framework/params/scaled_params.h"
#include "sprites/base_sprite_prop.h"
#include "sprites/bound_control.h"

class DS_FlowConstructor : public DS_ParticleSystemCtrl {
public:
    DS_FlowConstructor();
    DS_FlowConstructor(const DS_FlowConstructor& other);

    bool Save(DS_IOF_Archive& ar) override { return WriteFlowLevel(ar); }
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_FlowConstructor>(*this); }
    bool IsOverLimit(int* value) override
    {
        (void)value;
        return waiting;
    }
    void InitSprite(SpriteParticle& s) override;
    void UpdateSprite(SpriteParticle& s) override;
    // Timing mode 0 draws count x level sprites (from the front), so they fade one by one.
    std::uint32_t GetDrawCount() override;
    // Only timing mode 1 fades the colour.
    std::uint32_t FadeColor(std::uint32_t argb) override;

    // Half sizes, colour and, by orientation, the axes.
    void ApplyLook(SpriteParticle& s) const;
    // The matrix and both vectors from the direction and the flow speed.
    void OnDirectionChanged(std::uint32_t degrees);

    // "DS_FlowConstructor", 4, its fields, the four edge rules, then the sprite level.
    bool WriteFlowLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Degrees; 0 is +x, 90 up the screen.
    MediaParamT<std::uint32_t> direction{0u};
    // Lateral speed factor = value x 3.
    MediaFloat<std::uint32_t> wander;
    // Chances per second to redraw a sprite's lateral factor = value x 0.25.
    MediaFloat<std::uint32_t> wanderRate;
    // Pixels per second at size factor 1.
    float flowSpeed = 0.0f;
    // 0 upright, 1 turned to the flow, 2 mirrored by the x motion, 3 by the y motion.
    MediaParamT<std::int32_t> orientation{0};
    DS_BoundControl top{DS_BoundControl::kTop};
    DS_BoundControl bottom{DS_BoundControl::kBottom};
    DS_BoundControl left{DS_BoundControl::kLeft};
    DS_BoundControl right{DS_BoundControl::kRight};
    D3DXVECTOR4 flowVector;
    D3DXVECTOR4 acrossVector;
    D3DXMATRIX directionMatrix;

private:
    void WatchDirection();

    MediaControlSet listeners_;
};

class DS_RainConstructor : public DS_FlowConstructor {
public:
    // Falling fast: direction 270, speed 2000, sizes 0.5..1, turned to the flow.
    DS_RainConstructor();
    DS_RainConstructor(const DS_RainConstructor& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_RainConstructor>(*this); }
    bool IsOverLimit(int* value) override { return value && *value > 1; }
    void InitSprite(SpriteParticle& s) override;
    // The flow step with alpha 1, then the alpha pulse between kind values A and B; below A
    // the sprite starts again.
    void UpdateSprite(SpriteParticle& s) override;
    // After the caller took the level's name and version: the flow level with its header.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // A quarter turn about z, turning a streak drawn upright into the flow.
    D3DXMATRIX fixedRotation;
};
