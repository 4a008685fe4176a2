#pragma once
// Text shown as one effect-drawn sprite: the editor rendered the text into a picture that the
// project keeps among its images under the object's GUID. The still text draws it, the
// scrolling text moves it through its sprite, and the text link jumps the show to another
// slide when clicked. The text and font are only carried for the editor.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/text_params.h"
#include "player/resources/guid_image_key.h"
#include "sprites/fx_controls.h"

class DS_StaticTextConstructor : public DS_StatBaseFXCtrl {
public:
    // A fresh GUID for the picture's key.
    DS_StaticTextConstructor();
    DS_StaticTextConstructor(const DS_StaticTextConstructor& other) = default;

    bool Save(DS_IOF_Archive& ar) override { return WriteStaticLevel(ar); }
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<DS_StaticTextConstructor>(*this);
    }
    // The effect, then the picture kept under the GUID (none when the document has none).
    void LoadEffect() override;
    void InitSprite(SpriteParticle& s) override { UpdateSprite(s); }
    // At the centre, the stored pixel size, the colour with its alpha.
    void UpdateSprite(SpriteParticle& s) override;
    // Draws the sprite itself and answers false; without a picture nothing is drawn.
    bool SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array) override;

    // The picture kept under the GUID travels with the project the document writes next.
    void AddPictureToSaveTables() const;
    // "DS_StaticTextConstructor", 3, the text fields, the GUID key, then the FX base level.
    bool WriteStaticLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The level with its name and version.
    bool ReadStaticLevel(DS_IOF_Archive& ar);

    // The sprite's position, size and colour, shared by every kind of text.
    void PlaceSprite(SpriteParticle& s) const;
    // Whether the current time line is off.
    bool TimeLineOff() const;

    std::int32_t firstValue = 0;
    std::int32_t secondValue = 0;
    zqi_string text;
    FontData font;
    GuidImageKey pictureKey;
    ComPtr<IDirect3DTexture9> picture;
};

class DS_ScrollingTextConstructor : public DS_StaticTextConstructor {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<DS_ScrollingTextConstructor>(*this);
    }
    // The still text's look, then texture ranges of the shown share of the picture, moved
    // along the scroll axis by the phase.
    void UpdateSprite(SpriteParticle& s) override;
    bool SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Once per view step: the offsets move by step / period along the direction.
    void StepScroll();
    // 3f - 1 for a positive fractional part f of the offset on the scroll axis, else 3f + 1.
    float Phase() const;

    std::uint32_t period = 0;
    // 0 and 1 horizontal, 2 and 3 vertical.
    std::int32_t direction = 0;
    float pictureHeight = 0.0f;
    float pictureWidth = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 1.0f / 3.0f;
    float scrolledAt = 0.0f;
};

class DS_TextLinkConstructor : public DS_StaticTextConstructor {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<DS_TextLinkConstructor>(*this);
    }
    // The hand cursor and 1 over the text while the time line is not off.
    int Hover(int x, int y) override;
    // Jumps the thread's show to the target slide when the click is on the text.
    void Click(int x, int y) override;
    // Client pixels mapped into the scene; the text's edges hit.
    bool HitTest(float x, float y) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // 0-based.
    std::uint32_t targetSlide = 0;
};
