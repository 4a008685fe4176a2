#pragma once
// The sprite property level every sprite description stands on: how many sprites, their
// size, colour, translucency, blend and pictures, the frame animation, flips, a speed and the
// sprite clock, and the per-sprite operations the sprite runtime calls. DS_ParticleSystemCtrl
// makes it something a slide can build.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/records.h"
#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "player/objects/view_obj_ctrl.h"
#include "player/resources/file_link.h"

struct SpriteParticle;

class DS_BaseSpriteProp : public DS_ViewObjCtrl {
public:
    // Sprites one object keeps at most: the batch then needs 65 536 vertices, which 16-bit
    // indices still reach.
    static constexpr std::uint32_t kMaxSprites = 16384;

    DS_BaseSpriteProp();
    DS_BaseSpriteProp(const DS_BaseSpriteProp& other);

    bool Save(DS_IOF_Archive& ar) override { return WriteSpriteLevel(ar); }
    // {image link, texture mode, false, 1 / frame count}.
    DescriptionTextureRecord GetTextureRecord() override;

    // An editor query; the player never asks it.
    virtual bool IsOverLimit(int* value) { return value && *value > 10; }
    virtual void InitSprite(SpriteParticle& s) { (void)s; }
    virtual void UpdateSprite(SpriteParticle& s) { (void)s; }
    virtual std::uint32_t NextFrame(std::uint32_t i) { return (i + 1) % FrameCount(); }
    // The sprites the runtime draws.
    virtual std::uint32_t GetDrawCount() { return count.value; }
    // The colour with its alpha byte scaled by the time line's level.
    virtual std::uint32_t FadeColor(std::uint32_t argb);
    // The fade of the kinds that follow their time line only in timing mode 1.
    std::uint32_t FadeColorInTimingModeOne(std::uint32_t argb);

    // "DS_BaseSpriteProp", 7, the whole view level, then this level's fields.
    bool WriteSpriteLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // last = min(last, t): a backward jump gives no step.
    void StepSpriteClock(float t);
    // The current time line's level, 0..1 (1 without one).
    float Level() const;
    // A frame count of 0 counts as one frame.
    std::uint32_t FrameCount() const { return frameCount ? frameCount : 1u; }
    // The count the runtime follows, bounded.
    std::uint32_t BoundedCount() const { return count.value < kMaxSprites ? count.value : kMaxSprites; }
    // ARGB of the translucency byte x alpha and the colour.
    std::uint32_t SpriteColour(float alpha) const;
    // Half sizes of size x size factor x 0.5 over the sprite's aspect.
    void ApplyHalfSizes(SpriteParticle& s) const;
    // alpha = from + view step x the sprite's signed speed, turned back at kind values A and
    // B; below A a pulsing kind that restarts is initialised again before it takes A.
    void PulseAlpha(SpriteParticle& s, float from, bool restartBelow);
    // A new sprite's values before InitSprite: size factor, aspect, half sizes, colour and
    // a speed with a random sign.
    void PrepareNewSprite(SpriteParticle& s) const;

    MediaParamT<std::uint32_t> count{1u};
    MediaParamT<std::uint32_t> size{0u};
    // Percent; the result is the sprite alpha byte.
    UINTSclaleTo<unsigned char> translucency;
    // 0 alpha blending, otherwise additive.
    MediaParamT<std::int32_t> blend{0};
    SmartCOLORREF colour{0xFFFFFFu};
    float motionSpeed = 0.0f;
    float kindValueA = 0.0f;
    float kindValueB = 1.0f;
    float sizeMin = 1.0f;
    float sizeMax = 1.0f;
    DS_ImageFileLink image;
    DS_ImageFileLink secondImage;
    std::uint32_t reservedWord = 1;
    float reservedValue = 0.0f;
    std::uint32_t frameCount = 1;
    float frameRate = 0.0f;
    bool strip = false;
    // 0 the image link's textures, 1 a module texture set, 2 an animated frame set.
    std::int32_t textureMode = 0;
    MediaParamT<std::int32_t> verticalFlip{0};
    MediaParamT<std::int32_t> horizontalFlip{0};
    MediaParamT<std::int32_t> holdVertices{0};
    std::vector<std::uint32_t> legacyFrameIds;
    std::vector<ResourceFileRecord> legacyImageRecords;
    ResourceFileRecord legacySecondImage;
    // Percent; factor = value x 0.01.
    MediaSpeedParam speed;
    float spriteStep = 0.0f;
    float spriteTime = 0.0f;
    float spriteLast = 0.0f;
    // Set while any flow sprite waits at an edge this frame.
    bool waiting = false;
    // Height / width of the picture the runtime loaded (1 until then); not stored.
    float textureAspect = 1.0f;
};

class DS_ABObj;

class DS_ParticleSystemCtrl : public DS_BaseSpriteProp {
public:
    // A sprite array playing a clone, after the legacy pictures became links.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    // A copy of the most derived object.
    virtual std::unique_ptr<DS_ParticleSystemCtrl> Clone() const = 0;

    // Old records without an image link get links made from their stored images.
    void PrepareImageLinks();
};

// The current document's image link and id as the writer registers them, then path and id.
void WriteSpriteImageLink(DS_IOF_Archive& ar, const DS_ImageFileLink& link);
