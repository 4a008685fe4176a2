#include "player/resources/alerter_texture_src.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "player/render/texture_utils.h"
#include "player/resources/doc_res_manager.h"

namespace {

bool IsTaggedPremultiplied(IDirect3DTexture9* texture)
{
    WORD tag = 0;
    DWORD size = sizeof tag;
    return SUCCEEDED(texture->GetPrivateData(kPremultipliedTag, &tag, &size)) && size == sizeof tag && tag == 1;
}

void TagPremultiplied(IDirect3DTexture9* texture)
{
    const WORD tag = 1;
    texture->SetPrivateData(kPremultipliedTag, &tag, sizeof tag, 0);
}

}  // namespace

ZQI_AlerterTextureSRC::ZQI_AlerterTextureSRC()
{
    frameSpeed.scale = 0.01f;
    frameSpeed.offset = 0.0f;
    frameSpeed.Recompute();
    frameSpeed.Set(100, nullptr);
}

bool ZQI_AlerterTextureSRC::LoadFrames(DWORD filter)
{
    frames.clear();
    ZQI_TextureSRC* source = value.Get();
    if (!source) return true;
    if (DS_DocResManager* document = GetCurrentDocResManager())
        for (const DS_ImageFileLink& link : source->links) frames.push_back(document->GetTextureFrameSet(link, filter));
    if (source->intParam.value == 0) {
        frameSpeed.scale = 1.0f;
        frameSpeed.offset = 0.0f;
        frameSpeed.result = static_cast<float>(frameSpeed.value);
    }
    return true;
}

void ZQI_AlerterTextureSRC::PremultiplyFrames()
{
    const ZQI_TextureSRC* source = value.Get();
    const bool alreadyPremultiplied = source && source->premultiplied;
    for (TextureFrameSet& set : frames)
        for (ComPtr<IDirect3DTexture9>& texture : set.frames) {
            if (!texture) continue;
            IDirect3DTexture9* t = texture.Get();
            if (alreadyPremultiplied || (!IsTaggedPremultiplied(t) && PremultiplyTextureAlpha(t))) TagPremultiplied(t);
        }
}

void ZQI_AlerterTextureSRC::Advance(float dt)
{
    frameSpeed.last += dt;
    frameSpeed.step = frameSpeed.result * std::min(dt, 0.2f);
    frameSpeed.total += frameSpeed.step;
    const bool forward = direction.value == 0;
    for (TextureFrameSet& set : frames) {
        if (forward)
            set.StepForward(frameSpeed.total);
        else
            set.StepBackward(frameSpeed.total);
    }
}

void ReadAlerterTextureSRC(DS_IOF_Archive& ar, ZQI_AlerterTextureSRC& param)
{
    std::unique_ptr<ZQI_TextureSRC> source = ar.ReadObjectByName<ZQI_TextureSRC>();
    param.Assign(DS_SafePtr<ZQI_TextureSRC>(source.release()));
    param.frameSpeed.Set(ar.ReadUInt(), nullptr);
    param.direction.value = ar.ReadInt();
}

void WriteTextureSource(DS_IOF_Archive& ar, ZQI_TextureSRC* source)
{
    if (source) {
        source->Save(ar);
        return;
    }
    ZQI_CustomTexure none;
    none.Save(ar);
}

void WriteAlerterTextureSRC(DS_IOF_Archive& ar, const ZQI_AlerterTextureSRC& param)
{
    WriteTextureSource(ar, param.value.Get());
    ar.WriteUInt(param.frameSpeed.value);
    ar.WriteInt(param.direction.value);
}

IDirect3DTexture9* CurrentFrameOf(const ZQI_AlerterTextureSRC& param)
{
    if (param.frames.empty()) return nullptr;
    const TextureFrameSet& set = param.frames.front();
    if (set.frames.empty()) return nullptr;
    const std::size_t i = set.currentFrame < set.frames.size() ? set.currentFrame : 0;
    return set.frames[i].Get();
}
