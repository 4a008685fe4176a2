/*
 * Stores and draws a leaf preset that binds up to three frame sets as Texture0 to Texture2 and
 * draws them with one technique, giving each map its own opacity. Each opacity parameter turns a
 * stored integer into a fraction by 0.01, so a stored 50 gives 0.5, while the picture itself is
 * drawn at opacity 1. Save writes the balloon header and both opacities before the leaf level, and
 * Read expects the same order.
 */
#include "particles/trees/preset_balloon.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/trees/preset_tree.h"

namespace {

// Scale and offset are set before Recompute and Set, so the starting value of 0 maps through the
// 0.01 factor.
void Percent(UINTSclaleTo<float>& param)
{
    param.scale = 0.01f;
    param.offset = 0.0f;
    param.Recompute();
    param.Set(0u, nullptr);
}

}  // namespace

ZQI_PartyBalloon::ZQI_PartyBalloon()
{
    Percent(firstMapOpacity);
    Percent(secondMapOpacity);
}

bool ZQI_PartyBalloon::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PartyBalloon", 1);
    WriteParam(ar, firstMapOpacity);
    WriteParam(ar, secondMapOpacity);
    SaveLeafLevel(ar);
    return true;
}

bool ZQI_PartyBalloon::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParam(ar, firstMapOpacity);
    ReadParam(ar, secondMapOpacity);
    ReadLeafLevel(ar);
    return true;
}

void ZQI_PartyBalloon::Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender&, int&)
{
    PtclDrawItem* item = TakeMeshItem(mesh, drawIndex);
    IDirect3DTexture9* picture = CurrentFrameOf(texture);
    if (!item || !effect || !picture) return;
    static const char* const kTextures[3] = {"Texture0", "Texture1", "Texture2"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Slots past the present frame sets bind null, which clears any texture an earlier draw
        // left bound there.
        const TextureFrameSet* set = i < texture.frames.size() ? &texture.frames[i] : nullptr;
        IDirect3DTexture9* frame = set && set->currentFrame < set->frames.size() ? set->frames[set->currentFrame].Get()
                                                                                   : nullptr;
        effect->SetTexture(kTextures[i], frame);
    }
    // Index 0 is the picture itself, always at full opacity.
    const float opacities[3] = {1.0f, firstMapOpacity.result, secondMapOpacity.result};
    effect->SetFloatArray("LightMapsOpacity", opacities, 3);
    item->DrawWithTechnique(effect, "PartyBalloon");
}
