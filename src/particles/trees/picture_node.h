#pragma once
// The drawing node of the builder tree: an emitter whose particles are drawn as textured
// quads from an animated texture source, with a tint, flips, atlas cells, an optional sample
// of the picture below and its three options (outer glow, radial glow, drop shadow). A blank
// node is a picture that draws nothing of its own.
#include <cstdint>

#include "framework/params/scaled_params.h"
#include "particles/engine/effects/angle_effects.h"
#include "particles/trees/node_options.h"
#include "particles/trees/picture_quads.h"
#include "particles/trees/tree_nodes.h"
#include "player/resources/alerter_texture_src.h"
#include "player/resources/file_link.h"

class DS_2D_Light;

class ZQI_PtclSysNode_Picture : public ZQI_PtclSysNode_Emitter {
public:
    ZQI_PtclSysNode_Picture();

    // "ZQI_PtclSysNode_Picture" version 12, then the emitter level.
    bool Save(DS_IOF_Archive& ar) override;
    // Every stored version from 1 on; older ones keep the defaults of what they lack.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Children first, then the effect, the frames and the options' resources.
    void LoadResources(ZQI_PtclSys_Constructor& description) override;
    // The source's frames; a size of 0 becomes the atlas cell's width, and the up axis takes
    // the cell's aspect.
    void LoadFrames();
    void Reset() override;
    int Advance(float dt, const ParticleList* rootParticles) override;
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override;
    // Takes the same items and makes the same layer switches as the build, whatever is
    // missing; only the device calls are left out.
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override;
    // The own glow's switch (on, mode above 0) and the children's when they are drawn.
    int BackgroundPassCount() override;
    // The emitter's set-up, then age, rotation, atlas cell or animation, the relative flag
    // and the birth matrix.
    void InitNewborn(Particle& particle) override;
    ZQI_PtclSysOption_Glow* GetGlowOption() { return &glow; }

    // Atlas columns and rows of the source, at least 1 each.
    std::uint32_t Columns() const;
    std::uint32_t Rows() const;
    // What every quad of this frame shares.
    PictureQuadSetup QuadSetup() const;
    // "BlendNormal" or "BlendSum", with "_PMTexture" when the picture below is not sampled.
    const char* Technique(bool sampleBackground) const;

    DS_HLSLEffectFile effectLink{u"vantorix.dll", 306};
    ZQI_AlerterTextureSRC texture;
    MediaParamT<unsigned int> size{0u};
    MediaParamT<int> flipV{0};
    MediaParamT<int> flipU{0};
    ColorTranslucency colour;
    MediaParamT<int> blend{0};
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_Rotation> rotation;
    MediaParamT<int> atlasLoop{1};
    MediaParamT<int> childrenInFront{0};
    ComPtr<ID3DXEffect> effect;
    D3DXVECTOR3 rightAxis{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 upAxis{0.0f, 1.0f, 0.0f};
    // Bit 0: some particle samples the picture below this frame.
    int drawFlags = 0;
    ZQI_PtclSysOption_Glow glow;
    ZQI_PtclSysOption_RadialGlow radialGlow;
    ZQI_PtclSysOption_Shadow shadow;
    std::int32_t storedWords[2] = {1, 1};

protected:
    // Items of its own: 1, or 2 with the radial glow.
    int OwnItems() const { return radialGlow.On() ? 2 : 1; }
    // The own glow's one layer switch, made whenever the glow is drawn.
    int OwnGlowPasses() { return glow.SwitchesLayer() ? 1 : 0; }
    // The item at the running index, or null past the end; the index moves on either way, so
    // the build and the draw stay in step.
    static PtclDrawItem* TakeItem(ZQI_PtclSys_Obj& object, int& drawIndex);
    // Takes one item and draws it as the node's own: shadow, glow and the picture's technique.
    // The glow's switch is made whatever is missing.
    void DrawOwnItem(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft);
    void BuildChildren(ZQI_PtclSys_Obj& object, int& drawIndex, int place);
    void DrawChildren(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft, int place);

private:
    void FillQuads(PtclDrawItem& item, const ParticleList& particles);
    // The glow's layer switch, offscreen pass and blurred quad.
    void DrawGlow(DS_2D_Light* light, PtclDrawItem* item, DS_ABRender& compositor, int& layersLeft, bool wrap);
    void DrawRadialGlow(PtclDrawItem* item);
};

// A picture that draws nothing itself: it loads, advances and initialises its particles as a
// picture does, and its children draw as under any node. The picture's own items it counts
// stay unused.
class ZQI_PtclSysNode_Blank : public ZQI_PtclSysNode_Picture {
public:
    // "ZQI_PtclSysNode_Blank" version 1, then the emitter level.
    bool Save(DS_IOF_Archive& ar) override;
    // The emitter level's header and body: a blank stores no picture level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override;
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override;
    int BackgroundPassCount() override;
};
