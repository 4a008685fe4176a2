#include "platform/d3d9/readback.h"

#include "platform/d3d9/device.h"

namespace d3d9gl {

HRESULT ReadSurface(IDirect3DSurface9* surface, Image* image)
{
    if (!surface || !image) return D3DERR_INVALIDCALL;
    auto* s = static_cast<Surface*>(surface);
    std::vector<std::uint8_t> bytes;
    if (!s->ReadPixels(&bytes)) return D3DERR_INVALIDCALL;
    const FormatInfo& f = s->Format();
    image->width = s->Width();
    image->height = s->Height();
    image->pixels.assign(size_t(image->width) * image->height, 0);
    UINT pitch = s->Pitch();
    for (UINT y = 0; y < image->height; ++y) {
        const std::uint8_t* row = bytes.data() + size_t(y) * pitch;
        for (UINT x = 0; x < image->width; ++x) {
            std::uint32_t c;
            switch (f.format) {
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8: {
                const std::uint8_t* p = row + x * 4;
                c = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                    (std::uint32_t(p[3]) << 24);
                break;
            }
            case D3DFMT_R8G8B8: {
                const std::uint8_t* p = row + x * 3;
                c = 0xFF000000u | std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
                break;
            }
            case D3DFMT_A8: c = std::uint32_t(row[x]) << 24; break;
            default: return D3DERR_INVALIDCALL;
            }
            image->pixels[size_t(y) * image->width + x] = c;
        }
    }
    return D3D_OK;
}

HRESULT ReadBackBuffer(IDirect3DDevice9* device, Image* image)
{
    if (!device) return D3DERR_INVALIDCALL;
    ComPtr<IDirect3DSurface9> back;
    HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    return ReadSurface(back.Get(), image);
}

} // namespace d3d9gl
