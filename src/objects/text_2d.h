#pragma once
// Text the editor turned into pictures, drawn in a box through the project's effect: the text
// picture, an effect picture that drives the wipes and a background picture of the box. It
// fades in and out by one of eight kinds following its own random time line, can cast a
// drop shadow and fills its letters with a colour or a tiled, animated picture.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/paramblocks/geometric_params.h"
#include "framework/paramblocks/text_params.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/scaled_params.h"
#include "objects/text_2d_layout.h"
#include "objects/text_object.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/render_mesh.h"
#include "player/render/texture_frame_set.h"
#include "player/resources/file_link.h"
#include "player/resources/named_file_link.h"

// What the 2D text makes from its stored settings when it loads: never copied, a clone
// starts without them.
struct Text2DResources {
    Text2DResources() = default;
    Text2DResources(const Text2DResources&) {}
    Text2DResources& operator=(const Text2DResources&) = delete;

    // One per text image: the text, the effect and the background picture.
    std::vector<TextureFrameSet> textSets;
    TextureFrameSet fillSet;
    RenderMesh mainMesh;
    RenderMesh backgroundMesh;
    ComPtr<ID3DXEffect> effect;
    TextLayout layout;
    FadeTable fades;
    // The text picture has a size: the main mesh is filled and drawn.
    bool mainReady = false;
    // The background picture has a size: its mesh is filled and drawn.
    bool backgroundReady = false;
};

class ZQI_2DTex : public ZQI_Text {
public:
    static constexpr std::size_t kTextImage = 0;
    static constexpr std::size_t kEffectImage = 1;
    static constexpr std::size_t kBackgroundImage = 2;

    // A random time line of its own; speed and fill scale take percentages.
    ZQI_2DTex();
    // Shares the random time line; loaded resources are not copied.
    ZQI_2DTex(const ZQI_2DTex& other) = default;
    ~ZQI_2DTex() override = default;

    bool Save(DS_IOF_Archive& ar) override;
    void Restart() override {}
    void LoadResources() override;
    void Draw(DS_2D_Light& renderer) override;
    void Update(float time) override;
    std::unique_ptr<ZQI_Text> Clone() const override { return std::make_unique<ZQI_2DTex>(*this); }

    // "ZQI_2DTex" 1 and its fields, then the text level.
    bool WriteBody(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Frame sets of the text images, the text layout, both meshes and the fade table.
    void Layout();
    // The text picture's size as the layout reads it (no size without frames).
    TextPictureSize TextPicture() const;
    // The current frame of a text image, or none.
    IDirect3DTexture9* TextFrame(std::size_t image) const;

    DS_HLSLEffectFile effectLink;
    MediaQuad box;
    // Decorations 0 and 1 are only carried; 2 is the drop shadow (amount: distance in texels).
    std::array<TextDecorParams, 3> decorations;
    MediaParamT<std::uint32_t> carried1{0u};
    MediaDirection shadowDirection;
    DS_NamedFileLink textImages;
    // 0 colour fill, anything else picture fill.
    MediaParamT<std::int32_t> fillMode{0};
    // Used only when it holds exactly one link.
    DS_NamedFileLink fillPicture;
    UINTSclaleTo<float> fillScale;
    MediaSpeedParam speed;
    std::array<ColorTranslucency, 2> carriedColours;
    MediaParamT<std::uint32_t> carried2{0u};
    MediaParamT<std::uint32_t> carried3{0u};
    // 1 alpha, 2-5 slides, 6-8 wipes; anything else none.
    MediaParamT<std::int32_t> fadeInKind{0};
    MediaParamT<std::int32_t> fadeOutKind{0};
    DS_SafePtr<ZQI_Timing> randomTimeLine;

    Text2DResources resources;
};
