#pragma once
// The drawing node of the preset tree: for every parent particle that arrives its geometry
// makes the leaf's particles once; they take a colour over age, and each is drawn as one
// textured quad of the tree's shared effect. An outer glow draws the quads into a blur
// surface and lays the blurred light back plainly or, in screen mode, over the picture below.
// The trace, curve and balloon leaves build on it.
#include <cstdint>

#include "framework/paramblocks/colour_params.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/media_controls.h"
#include "framework/params/scaled_params.h"
#include "particles/trees/document_surface.h"
#include "particles/trees/preset_leaf_quads.h"
#include "particles/trees/preset_nodes.h"
#include "player/render/blur_surface.h"
#include "player/resources/alerter_texture_src.h"
#include "player/resources/file_link.h"

class DS_2D_Light;

class ZQI_PSTree_Leaf : public ZQI_PSTree_Node {
public:
    ZQI_PSTree_Leaf();

    // "ZQI_PSTree_Leaf" version 5, then the node level.
    bool Save(DS_IOF_Archive& ar) override;
    // Every version from 1; older ones keep the defaults of what they lack.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // One switch for the screen glow, which reads the picture below.
    int NeedsBackground() override { return glowMode.value == 2 ? 1 : 0; }
    // The geometry's particles for the parent, each with its colour over age.
    void NewParent(const DS_SafePtr<Particle>& parent) override;
    // The frame clock and the particles; one item.
    int Update(float step, const ParticleList& parents) override;
    void BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex) override;
    // Takes its item and makes its announced switch whatever is missing; only the device
    // calls are left out.
    void Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
              int& layersLeft) override;
    void LoadResources() override;
    // The frames again, the atlas grid in the geometry and a new cell for every particle.
    virtual void UpdateAtlas();

    // Atlas columns and rows of the source, at least 1 each.
    std::uint32_t Columns() const;
    std::uint32_t Rows() const;
    // The first frame set, or null before any is loaded.
    const TextureFrameSet* FirstFrameSet() const;
    // Columns x the picture's height-to-width ratio / rows.
    float CellAspect() const;
    // blend x 2 + premultiplied, with the blend taken into 0..1.
    const char* Technique() const;
    LeafQuadSetup QuadSetup() const;
    // The glow's blurred light over the picture, when the mode asks for it and the surface
    // has work targets.
    void DrawGlow(PtclDrawItem& item, ID3DXEffect* effect, DS_2D_Light& light);

    DS_HLSLEffectFile glowBlurLink{u"vantorix.dll", 202};
    ZQI_AlerterTextureSRC texture;
    MediaParamT<int> flipV{0};
    MediaParamT<int> flipU{0};
    MediaParamT<unsigned int> quadSize{0u};
    ParticleColorParams colour;
    MediaParamT<int> blend{0};
    MediaParamT<int> glowMode{0};
    SmartCOLORREF glowColour{0u};
    UINTSclaleTo<float> glowBrightness;  // x 0.02
    MediaParamT<int> blurPasses{0};
    JitterGraphBlock stretch;            // size factor x 0.01, jitter 1 - n / 100, graph over age
    MediaDirection stretchDirection;
    UINTSclaleTo<float> pivotX;          // x 0.01 - 0.5
    UINTSclaleTo<float> pivotY;
    MediaParamT<unsigned int> glowBlurPercent{0u};
    DocumentSurface<ZQI_BlurSurface> glowSurface;

protected:
    void SaveLeafLevel(DS_IOF_Archive& ar);
    // The leaf level's header, then its body.
    void ReadLeafLevel(DS_IOF_Archive& ar);
    // The main draw of the item, after the switch: glow, picture, technique. False when
    // something it needs is missing.
    bool DrawLeafItem(PtclDrawItem* item, ID3DXEffect* effect, DS_ABRender& compositor);

private:
    void OnTextureChanged() { UpdateAtlas(); }

    SmartCalbackCtrl<ZQI_PSTree_Leaf> textureWatch_{&ZQI_PSTree_Leaf::OnTextureChanged, this, nullptr};
};
