#pragma once
// Text the editor rendered into pictures, drawn as the one quad of a static picture object:
// picture 0 of the block's texture list is the text, picture 1 a picture drawn under it by
// the still kinds. An optional drop shadow is the text's coverage in the shadow colour,
// shifted by the shadow distance along its direction. The text, font and decorations are
// only carried, so that the editor can render the pictures again.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_float.h"
#include "objects/single_picture.h"

struct ID3DXEffect;

// The text block as stored: the strings, editor data, the drop shadow and carried colours.
struct PictureTextBlock {
    // The 13 editor values (unsigned, int and COLORREF in stored order), carried as stored.
    static constexpr std::size_t kEditorValues = 13;

    MediaParamT<zqi_string> text;
    MediaParamT<zqi_string> font;
    std::array<std::uint32_t, kEditorValues> editorValues{};
    // Non-zero: the shadow is drawn.
    MediaParamT<std::int32_t> shadowOn{0};
    ColorTranslucency shadowColour;
    // Texels of picture 0.
    MediaParamT<std::uint32_t> shadowDistance{0u};
    MediaDirection shadowDirection;
    std::array<ColorTranslucency, 2> carriedColours;
    MediaParamT<std::uint32_t> carriedValue1{0u};
    MediaParamT<std::uint32_t> carriedValue2{0u};
};

class DS_StaticText : public ZQI_StaticObject {
public:
    static constexpr std::uint32_t kVersion = 1;
    // The module effect every picture text draws with, whatever link the project stored.
    static constexpr std::int64_t kEffectId = 198;

    DS_StaticText() = default;
    DS_StaticText(const DS_StaticText&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // The effect link becomes the module's 198, then the single picture's attach.
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // Picture 1 under the text (when there is one), then the text with its shadow. No glow
    // and no layer switch.
    void Draw(DS_2D_Light& compositor, int* layersLeft) override;
    // The text draws no glow over the picture below: it never needs it.
    int NeedsBackground() override { return 0; }
    virtual void ReloadTextures() { params.LoadTextures(); }

    // The shadow (when on) and the text, picture 0 sampled at uv + shift.
    void DrawText(DS_2D_Light& compositor, float shiftX, float shiftY);
    // The "Shift" the shadow pass samples at, for picture 0's texture size.
    void ShadowShift(float shiftX, float shiftY, float out[2]) const;
    // The block's effect, or null after the one report of its link.
    ID3DXEffect* TextEffect();
    // The level after the caller took its class name and version.
    bool ReadTextLevel(DS_IOF_Archive& ar);
    // The "DS_StaticText" level and everything below it.
    bool SaveTextLevel(DS_IOF_Archive& ar);
    // Whether the current time line is off.
    bool TimeLineOff() const;
    // A derived text's level of one value (name, version 1, the value), then the text's level.
    template <class T>
    bool SaveOwnValue(DS_IOF_Archive& ar, const char16_t* name, const MediaParamT<T>& value);
    // That level after the caller took its name and version.
    template <class T>
    bool ReadOwnValue(DS_IOF_Archive& ar, MediaParamT<T>& value);

    PictureTextBlock block;
};

class DS_TextLink : public DS_StaticText {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // The hand cursor and 1 over the picture quad while the time line is not off.
    int Hover(int x, int y) override;
    // Jumps the thread's show to the target slide when the click is on the quad.
    void Click(int x, int y) override;
    // Target pixels mapped into frame units against the unturned quad, edges included.
    bool HitTest(int x, int y) const;

    // 0-based.
    MediaParamT<std::uint32_t> targetSlide{0u};
};

class DS_ScrollingTex : public DS_StaticText {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void Restart() override;
    // The quad fades; the text moves through its box by one box and one picture a cycle of
    // the time line, and starts again whenever the time line is off.
    void Update(float localTime) override;
    // The text alone, shifted along the scroll axis.
    void Draw(DS_2D_Light& compositor, int* layersLeft) override;
    // The quad's positions, with texture coordinates over picture 0 across the scroll axis
    // and over the box's extent along it.
    void LayOutQuad() override;

    // Directions 0 and 1 scroll vertically, every other value horizontally.
    bool Vertical() const { return direction.value == 0 || direction.value == 1; }
    // The offset where a pass starts: the extent for 0 and 2, minus the picture's share for 1
    // and 3; other directions keep it.
    void ResetOffset();
    // Picture 0's share of its texture along the scroll axis (1 without the picture).
    float PictureShare() const;

    // 0, 1 vertical; 2, 3 horizontal.
    MediaParamT<std::int32_t> direction{0};
    float offset = 0.0f;
    float scrollSpeed = 0.0f;
    // The box's size along the scroll axis in texture units.
    float extent = 0.0f;
};
