#include "player/resources/doc_res_manager_tmp.h"

#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_device.h"

bool ZQI_DocResManagerTmp::LoadImageBytes(const DS_FileLink3&, ImageList&) { return false; }

TextureFrameSet& ZQI_DocResManagerTmp::GetTextureFrameSet(const DS_FileLink3& link, DWORD filter)
{
    const FileLinkKey key = link.Key();
    TextureFrameSet& set = frameSets[key];
    if (!set.frames.empty()) return set;
    ImageList& stored = images[key];
    if (stored.empty()) LoadImageBytes(link, stored);
    BuildFrameSet(set, stored, link.GetLowerExtension() == u".gif" ? D3DFMT_DXT1 : D3DFMT_UNKNOWN, filter);
    return set;
}

void BuildFrameSet(TextureFrameSet& set, const ImageList& images, D3DFORMAT format, DWORD filter)
{
    set.durations.resize(images.size());
    set.frames.resize(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const ImageEntry& image = images[i];
        ComPtr<IDirect3DTexture9> texture;
        D3DXIMAGE_INFO info;
        if (image.bytes.Size() != 0 &&
            SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(GetRenderDevice(), image.bytes.Data(), image.bytes.Size(),
                                                          D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, format, D3DPOOL_MANAGED,
                                                          filter, D3DX_FILTER_NONE, 0, &info, nullptr,
                                                          texture.ReleaseAndGetAddressOf()))) {
            set.imageWidth = info.Width;
            set.imageHeight = info.Height;
        }
        set.durations[i] = image.frameTime;
        set.frames[i] = std::move(texture);
    }
    if (set.frames.empty() || !set.frames[0]) return;
    D3DSURFACE_DESC desc{};
    set.frames[0]->GetLevelDesc(0, &desc);
    set.textureWidth = desc.Width;
    set.textureHeight = desc.Height;
    if (desc.Width != 0 && desc.Height != 0 && set.imageWidth != 0) {
        set.uScale = float(set.imageWidth) / float(desc.Width);
        set.vScale = float(set.imageHeight) / float(desc.Height);
        set.aspect = float(set.imageHeight) / float(set.imageWidth);
    }
    if (filter != D3DX_FILTER_NONE) set.uScale = set.vScale = 1.0f;
}
