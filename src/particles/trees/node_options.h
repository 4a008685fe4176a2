#pragma once
// The three options of a picture node: an outer glow (the node's quads drawn offscreen,
// blurred and laid back in one of four ways), a radial glow (a second, soft quad per particle
// in front) and a drop shadow (the quads drawn offset, blurred and tinted). They are stored
// inside the picture's record and built and drawn by the picture at fixed points of its walks.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "particles/engine/particle/particle.h"
#include "particles/trees/document_surface.h"
#include "particles/trees/draw_item.h"
#include "player/render/blur_surface.h"
#include "player/resources/alerter_texture_src.h"
#include "player/resources/file_link.h"

class DS_2D_Light;
class DS_IOF_Archive;

// The glows' and the shadow's blur source, and the radial glow's default effect.
inline constexpr std::int64_t kTreeBlurEffectId = 202;
inline constexpr std::int64_t kRadialGlowEffectId = 185;

class ZQI_PtclSys_Option {
public:
    explicit ZQI_PtclSys_Option(const char16_t* optionName) : name(optionName) {}
    virtual ~ZQI_PtclSys_Option() = default;
    ZQI_PtclSys_Option(const ZQI_PtclSys_Option&) = delete;
    ZQI_PtclSys_Option& operator=(const ZQI_PtclSys_Option&) = delete;

    bool On() const { return enabled.value != 0; }

    MediaParamT<int> enabled{0};
    zqi_string name;
    std::int32_t word = 1;

protected:
    // The option word (ignored), enabled and the name.
    void ReadOptionLevel(DS_IOF_Archive& ar);
    void WriteOptionLevel(DS_IOF_Archive& ar) const;
};

// An option that blurs an offscreen drawing: the surface is made when resources load, at the
// render context's picture size with the stored percent.
class BlurredOption : public ZQI_PtclSys_Option {
public:
    using ZQI_PtclSys_Option::ZQI_PtclSys_Option;

    // The surface at the context's size (work targets only when it has an area) and the
    // blur's effect from the current document.
    void LoadBlur(unsigned int percent);
    // The offscreen pass can run: work targets and an effect.
    bool HasWorkTargets() const;
    // The blurred source drawn over the whole picture with GlowTexture, GlowColor and
    // GlowBrightness set and the technique chosen.
    void DrawBlurred(DS_2D_Light& light, int extraPairs, COLORREF colour, float brightness, const char* technique);

    DocumentSurface<ZQI_BlurSurface> blur;
    DS_FileLink3 blurLink{u"vantorix.dll", kTreeBlurEffectId};
};

class ZQI_PtclSysOption_Glow : public BlurredOption {
public:
    ZQI_PtclSysOption_Glow();

    void Read(DS_IOF_Archive& ar);
    void Write(DS_IOF_Archive& ar) const;
    void LoadResources() { LoadBlur(blurPercent.value); }
    // Only a glow that is on and blends with the picture below switches layer.
    bool SwitchesLayer() const { return On() && mode.value > 0; }
    // Modes 1 and 2 need the picture below, mode 3 takes it when there is one; otherwise the
    // glow is laid over the target.
    static const char* Technique(int mode, bool background);
    // Blurs what the picture drew into the source and lays it over the picture.
    void Draw(DS_2D_Light& light);

    MediaParamT<int> mode{3};
    MediaParamT<int> iterations{1};
    SmartCOLORREF colour{0x0000FFFFu};
    UINTSclaleTo<float> brightness;
    MediaParamT<unsigned int> blurPercent{50u};
    std::int32_t glowWord = 2;
};

class ZQI_PtclSysOption_RadialGlow : public ZQI_PtclSys_Option {
public:
    ZQI_PtclSysOption_RadialGlow();

    void Read(DS_IOF_Archive& ar);
    void Write(DS_IOF_Archive& ar) const;
    // The effect and the source's frames (unfiltered, premultiplied).
    void LoadResources();
    // Reloads the frames for a new source.
    void OnSourceChanged();
    // One quad of scale x size per particle into items[drawIndex] (taken when on).
    void BuildDrawItems(PtclDrawItem& item, const ParticleList& particles, float pictureSize) const;
    // Blends outside 0..1 are taken as the nearer of the two.
    const char* Technique() const { return blend.value >= 1 ? "BlendSum" : "BlendNormal_AlphaPM"; }
    // The current frame of the first frame set, or null.
    IDirect3DTexture9* CurrentFrame() const;

    UINTSclaleTo<float> scale;
    MediaParamT<int> blend{0};
    ColorTranslucency colour;
    ZQI_AlerterTextureSRC texture;
    ComPtr<ID3DXEffect> effect;
    DS_FileLink3 effectLink{u"vantorix.dll", kRadialGlowEffectId};
    std::int32_t radialWord = 1;

private:
    SmartCalbackCtrl<ZQI_PtclSysOption_RadialGlow> sourceWatch_{&ZQI_PtclSysOption_RadialGlow::OnSourceChanged, this,
                                                                 nullptr};
};

// The radial glow's vertex colour: each channel x 255 + 0.5, truncated, 255 at or above 1 and
// 0 at or below 0 (NaN too), packed as ARGB.
std::uint32_t RadialGlowColour(float r, float g, float b, float a);

class ZQI_PtclSysOption_Blur : public BlurredOption {
public:
    using BlurredOption::BlurredOption;

    MediaParamT<unsigned int> blurPercent{50u};
    SmartCOLORREF colour{0u};
    MediaParamT<int> iterations{0};
    UINTSclaleTo<float> opacity;
    std::int32_t blurWord = 1;
};

class ZQI_PtclSysOption_Shadow : public ZQI_PtclSysOption_Blur {
public:
    ZQI_PtclSysOption_Shadow();

    void Read(DS_IOF_Archive& ar);
    void Write(DS_IOF_Archive& ar) const;
    void LoadResources() { LoadBlur(blurPercent.value); }
    // The distance the shadow lies away: value x jitter factor x the graph at 0.
    float Distance() const;
    // The offset added to the quads' world matrix: distance along the angle's direction.
    D3DXVECTOR3 Offset() const;
    // The item drawn offset into the blur source with the picture's effect, blurred and laid
    // over the target in the shadow colour. Nothing when off or without work targets.
    void Draw(DS_2D_Light& light, PtclDrawItem& item, ID3DXEffect* pictureEffect);

    JitterGraphBlock distance;
    ZQI_SmartAngle angle;
    std::int32_t shadowWord = 1;
};
