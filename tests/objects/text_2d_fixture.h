#pragma once
// A 2D text on the headless 64 x 48 compositor with a current document: frame sets of
// hand-drawn pictures put under the text's image links, a compositor that notes each pass the
// text draws, and the text built as a slide build makes it.
#include <functional>
#include <string>
#include <vector>

#include "background/fx_fixture.h"
#include "objects/text_2d.h"

namespace text2dtest {

inline const DS_ImageFileLink kTextLink{u"text.png", 1};
inline const DS_ImageFileLink kEffectLink{u"effect.png", 2};
inline const DS_ImageFileLink kBoxLink{u"box.png", 3};
inline const DS_ImageFileLink kFillLink{u"fill.png", 4};
inline const DS_HLSLEffectFile kTextEffect{u"vantorix.dll", 1200};

// What the compositor saw at one draw of the text's meshes.
struct PassSeen {
    std::string technique;
    DWORD clipPlanes = 0;
};

class PassLogLight : public compositortest::CountingLight {
public:
    void DrawIndexedMeshWithEffect(IndexedMesh& mesh, ID3DXEffect** effect) override
    {
        PassSeen seen;
        if (effect && *effect) seen.technique = (*effect)->GetCurrentTechnique();
        GetRenderDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &seen.clipPlanes);
        passes.push_back(seen);
        if (onPass) onPass();
        CountingLight::DrawIndexedMeshWithEffect(mesh, effect);
    }
    // The picture text draws its quad through a named technique.
    void DrawIndexedWithTechnique(IndexedMesh& mesh, ID3DXEffect** effect, D3DXHANDLE technique,
                                  UINT primitiveCount) override
    {
        PassSeen seen;
        seen.technique = technique ? technique : "";
        GetRenderDevice()->GetRenderState(D3DRS_CLIPPLANEENABLE, &seen.clipPlanes);
        passes.push_back(seen);
        if (onPass) onPass();
        CountingLight::DrawIndexedWithTechnique(mesh, effect, technique, primitiveCount);
    }
    std::vector<std::string> Techniques() const
    {
        std::vector<std::string> out;
        for (const PassSeen& p : passes) out.push_back(p.technique);
        return out;
    }
    std::vector<PassSeen> passes;
    std::function<void()> onPass;
};

class Text2DTest : public fxtest::FxTest {
protected:
    void SetUp() override
    {
        FxTest::SetUp();
        Prepare(light);
    }

    // A w x h picture coloured pixel by pixel.
    ComPtr<IDirect3DTexture9> Drawn(UINT w, UINT h, const std::function<D3DCOLOR(UINT, UINT)>& pixel)
    {
        ComPtr<IDirect3DTexture9> texture = SolidTexture(w, h, 0);
        D3DLOCKED_RECT locked{};
        texture->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
            for (UINT x = 0; x < w; ++x) row[x] = pixel(x, y);
        }
        texture->UnlockRect(0);
        return texture;
    }

    // The document's frame set for link: the frames (each lasting duration), an image of
    // imageW x imageH texels at the top left of textures of textureW x textureH.
    TextureFrameSet& PutFrames(const DS_FileLink3& link, std::vector<ComPtr<IDirect3DTexture9>> frames, UINT imageW,
                               UINT imageH, UINT textureW, UINT textureH, float duration = 0.0f)
    {
        TextureFrameSet& set = document->frameSets[link.Key()];
        set.frames = std::move(frames);
        set.durations.assign(set.frames.size(), duration);
        set.imageWidth = imageW;
        set.imageHeight = imageH;
        set.textureWidth = textureW;
        set.textureHeight = textureH;
        set.uScale = float(imageW) / float(textureW);
        set.vScale = float(imageH) / float(textureH);
        return set;
    }

    // A text in the box (8, 8) .. (40, 24) with the given images, on a random time line.
    static void Place(ZQI_2DTex& text, std::vector<DS_ImageFileLink> images)
    {
        text.effectLink = kTextEffect;
        text.box.SetFromCentre(32.0f, 16.0f, D3DXVECTOR3(24.0f, 16.0f, 0.0f));
        DS_NamedFileLinkData list;
        list.links = std::move(images);
        text.textImages.Set(list, nullptr);
        text.speed.Set(100u, nullptr);
        text.timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    }

    // The runtime object, with the clone's time line in the given state and level.
    DS_SafePtr<DS_ABObj> Build(ZQI_2DTex& text, int state = ZQI_Timing::kOn, float level = 1.0f)
    {
        DS_SafePtr<DS_ABObj> object(text.CreateRenderObject().release());
        ZQI_Timing* line = Clone(object).timing.Current();
        line->state = state;
        line->level = level;
        return object;
    }

    static ZQI_2DTex& Clone(const DS_SafePtr<DS_ABObj>& object) { return static_cast<ZQI_2DTex&>(*object->Description()); }

    PassLogLight light;
};

}  // namespace text2dtest
