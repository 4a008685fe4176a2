#pragma once
// The static family: one picture placed at a point and turned by an angle. The flower sways
// about the bottom of its picture; the discharge shows the frames of its strip in random
// order.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "sprites/base_sprite_prop.h"

class DS_StatObjConstructor : public DS_ParticleSystemCtrl {
public:
    DS_StatObjConstructor();

    bool Save(DS_IOF_Archive& ar) override { return WriteStatLevel(ar); }
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_StatObjConstructor>(*this); }
    // The placement's edges, not the view's.
    void GetViewQuad(QuadGeometry& quad) override;
    bool HitTest(float x, float y) override { return placement.HitTest(x, y); }
    bool IsOverLimit(int* value) override
    {
        (void)value;
        return false;
    }
    // The picture at the placement's centre, turned by the angle; the placement's edges
    // become the box around the turned picture.
    void InitSprite(SpriteParticle& s) override;
    void UpdateSprite(SpriteParticle& s) override { (void)s; }

    // "DS_StatObjConstructor", 2, the placement, the angle, then the sprite level.
    bool WriteStatLevel(DS_IOF_Archive& ar);
    // Version 1 carried the flips here, read before (and so overridden by) the sprite
    // level's own.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Edges: the turned picture's box in canvas pixels; the two extras: its centre.
    MediaRectangle placement;
    // Degrees, counter-clockwise on the screen.
    MediaParamT<std::uint32_t> angle{0u};
    // About z by -angle, made by the init.
    D3DXMATRIX rotation;
};

class DS_FlowerConstructor : public DS_StatObjConstructor {
public:
    DS_FlowerConstructor();

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_FlowerConstructor>(*this); }
    // Leans by the sway of the sprite clock, the bottom of the picture staying where it was
    // placed.
    void UpdateSprite(SpriteParticle& s) override;
    std::uint32_t FadeColor(std::uint32_t argb) override { return FadeColorInTimingModeOne(argb); }
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Degrees either side of upright.
    float amplitude = 1.5f;
};

class DS_DischargeConstructor : public DS_StatObjConstructor {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<DS_DischargeConstructor>(*this); }
    // A random frame other than i; with fewer than two frames there is no other: frame 0.
    std::uint32_t NextFrame(std::uint32_t i) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
};
