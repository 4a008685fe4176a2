#pragma once
// Pictures animated with the texture generator machinery but no emission: one picture walking
// back and forth along a path of control points, one picture in a fixed quad cycling its
// frames, and a number of pictures wandering in Brownian motion inside a rectangle.
#include <cstdint>
#include <memory>

#include "geometry/curves/paths.h"
#include "sprites/generators/frame_quads_draw.h"
#include "sprites/generators/generator_bases.h"

// The level that owns the path of control points.
class DS_PathGenerator : public DS_TexParticleGenerator {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override { return WritePathLevel(ar); }
    bool WritePathLevel(DS_IOF_Archive& ar);
    // After the caller took this level's name and version: the points, then the base level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    SmartPath<DX_SmartPnt> path;
};

class DS_PathAnimtion : public DS_PathGenerator {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_PathAnimtion();
    DS_PathAnimtion(const DS_PathAnimtion&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_PathAnimtion>(*this); }
    // One batch, no sources, the walker at the first point going forward.
    void Attach(DS_ParticlesObj& object) override;
    // Both clocks, then the picture's quad at the walker's new place.
    void Update(float t, DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override { DrawGeneratorFrameQuads(*this, renderer, object); }

    // Moves the walker by distance along the control points, turning at both ends. A path
    // of one point, or whose points all coincide, holds the walker at its first point;
    // segments of no length are passed over. False without points.
    bool MoveAlongPath(float distance);

    // Scene units per second = value x 3.
    MediaSpeedParam pathSpeed;
    // Frame clock factor = value x 0.01.
    MediaSpeedParam frameSpeed;
    // Percent of the picture's pixel size.
    UINTSclaleTo<float> size;
    // 0 fixed, 1 along the motion, 2 mirrored while x does not grow, 3 mirrored while y grows.
    MediaParamT<std::int32_t> orientation{0};
    MediaParamT<std::int32_t> pictureVerticalFlip{0};
    MediaParamT<std::int32_t> pictureHorizontalFlip{0};

    // The walker (not stored).
    D3DXVECTOR3 previous{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 current{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
    int point = 0;
    bool backward = false;
    // The last direction of motion; an unturned quad until the picture first moves.
    D3DXVECTOR3 heading{1.0f, 0.0f, 0.0f};
};

class DS_StaticAnimation : public DS_SingleRectGN {
public:
    static constexpr std::uint32_t kVersion = 1;
    // The module effect that lays the picture over the layer, tinted and faded.
    static constexpr std::int64_t kEffectId = 116;

    DS_StaticAnimation();
    DS_StaticAnimation(const DS_StaticAnimation&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    // The effect link is the module's effect until the stored one is read over it.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_StaticAnimation>(*this); }
    // The frame clock only: the quad was laid out at attach.
    void Update(float t, DS_ParticlesObj& object) override;
    // The current frame through "Blend_Normal", tinted by the first colour and faded by its
    // translucency and the time line. Nothing without the effect.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;

    MediaSpeedParam frameSpeed;
    // Non-zero: the frames run backward.
    MediaParamT<std::int32_t> backward{0};
};

class DS_BrownAnimation : public DS_ParticleRctRgnGenerator {
public:
    static constexpr std::uint32_t kVersion = 2;
    // Pictures one object keeps at most, whatever its count says.
    static constexpr std::uint64_t kMaxPictures = 16384;

    DS_BrownAnimation();
    // The wanderers' processes follow this copy's settings, not the original's.
    DS_BrownAnimation(const DS_BrownAnimation& other);

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_BrownAnimation>(*this); }
    // One batch and no sources: the pictures are made at the first update.
    void Attach(DS_ParticlesObj& object) override;
    // Frames, the walk, the count kept, then one quad a picture.
    void Update(float t, DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override { DrawGeneratorFrameQuads(*this, renderer, object); }

    // Adds wanderers at random places in the region, or drops them from the end, until the
    // count (within the caps) is met.
    void KeepCount();
    // Batch 0 from the wanderers; none without a first picture.
    void BuildQuads(DS_ParticlesObj& object);

    MediaParamT<unsigned int> count{0u};
    UINTSclaleTo<float> size;
    MediaSpeedParam frameSpeed;
    // What every wanderer's process reads at each step: the region (kept equal to the base's),
    // the motion speed (x 0.04), the retarget period (x 0.08 + 0.25 s) and the steering time
    // (x 0.02 + 0.02 s).
    BrownianSettings pack;
};

// The frame clock of the generator pictures: the step of clock at t moves the first
// picture's frames on, forward or backward.
void AdvancePictureFrames(MediaSpeedParam& clock, float t, LinkTextureSet* set, bool backward = false);
