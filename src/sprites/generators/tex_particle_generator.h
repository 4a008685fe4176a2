#pragma once
// The textured generator level every concrete generator derives from: the pictures it
// loads at attach, its effect, two colours, the blend mode with the single picture's flips,
// and the mask target of the document into which the mask draws render particles before
// they are composited over the layer by the blend mode.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "platform/win32/guid.h"
#include "player/render/link_texture_set.h"
#include "player/render/render_target_chain.h"
#include "player/resources/file_link.h"
#include "sprites/generators/particle_generator.h"

class DS_TexParticleGenerator : public DS_ParticleGenerator {
public:
    static constexpr std::uint32_t kVersion = 3;
    // The module our own generator effect and pictures come from.
    static constexpr const char16_t* kModule = u"vantorix.dll";

    // A new GUID keys the mask target.
    DS_TexParticleGenerator();
    // Everything copied; the effect gains a reference, the mask target stays the document's.
    DS_TexParticleGenerator(const DS_TexParticleGenerator& other) = default;

    bool Save(DS_IOF_Archive& ar) override { return WriteTexLevel(ar); }
    // The first picture link, the texture kind, false, 1.0; the empty record without one.
    DescriptionTextureRecord GetTextureRecord() override;
    // Textures and effect from the current document.
    void Attach(DS_ParticlesObj& object) override;
    // Screen and dodge read the picture below, once a composite can be drawn.
    bool NeedsBackground() override { return (blendMode.value == 1 || blendMode.value == 2) && CanComposite(); }

    // ---- the shared mask draws
    // The document's chain for this generator's GUID, at the back buffer's size.
    void CreateMaskTarget();
    // Batch 0 with the texture into the mask, composited by the blend mode; without an
    // effect or mask target, plain quads straight onto the layer. Without a texture the
    // particles draw nothing.
    void DrawBlendMasked(DS_ABRender& renderer, DS_ParticlesObj& object, IDirect3DTexture9* texture);
    // Batches 0..k, each with its set's current texture, into the mask cleared to white
    // with alpha 0; the caller composites.
    void DrawJoinMasked(std::size_t k, DS_ABRender& renderer, DS_ParticlesObj& object);
    // The mask over the picture below by the blend mode: 0 alpha, 1 screen, 2 colour dodge,
    // 3 add; any other mode as 0.
    void CompositeMask(DS_ABRender& renderer);
    // A batch and the texture set it is drawn with.
    struct BatchPicture {
        std::size_t batch;
        std::size_t set;
    };
    // The sprite batches into one target of the mask chain and the glow batches into the
    // other, each through "BlendMask_Max" with its set's current texture (a batch whose
    // picture is missing is left out); then "Main" lays both layers over the picture below.
    // Nothing without an effect, a mask target or the batches.
    void DrawSpritesAndGlows(DS_ABRender& renderer, DS_ParticlesObj& object, std::initializer_list<BatchPicture> sprites,
                             std::initializer_list<BatchPicture> glows);
    // Whether an effect and a mask target are there to composite with.
    bool CanComposite() const { return effect && maskTarget && maskTarget->Current(); }
    // The current texture of set i; none for a set beyond the pictures or without frames.
    IDirect3DTexture9* CurrentTexture(std::size_t i) const;

    // ---- stored form
    bool WriteTexLevel(DS_IOF_Archive& ar);
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    std::vector<DS_ImageFileLink> images;
    DS_HLSLEffectFile effectLink;
    ColorTranslucency firstColour;
    ColorTranslucency secondColour;
    MediaParamT<std::int32_t> blendMode{0};
    MediaParamT<std::int32_t> verticalFlip{0};
    MediaParamT<std::int32_t> horizontalFlip{0};
    std::int32_t textureKind = 0;
    std::vector<LinkTextureSet> textureSets;
    ComPtr<ID3DXEffect> effect;
    // The document's one mask chain for every generator: each draw clears the mask before
    // drawing into it and lays it over the picture straight after, so no generator ever sees
    // what another left there.
    RenderTargetChain* maskTarget = nullptr;
    // The colour the last mask draw cleared the mask to, for the composite to take out.
    D3DCOLOR maskClear = 0;
    DS_ParticlesObj* runtime = nullptr;
};
