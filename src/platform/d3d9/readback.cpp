/*
 * Converts device pixels to Image words of the form 0xAARRGGBB, top row first. ReadSurface goes
 * through the surface's own pixel read and repacks a few byte layouts; ReadBackBuffer fetches back
 * buffer 0 and hands it to ReadSurface. ReadPresentedFrame instead reads the window's default
 * framebuffer with GL and flips it, since it wants what Present showed rather than the render
 * target.
 */
#include "platform/d3d9/readback.h"

#include <SDL.h>

#include "platform/d3d9/device.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9gl {

HRESULT ReadSurface(IDirect3DSurface9* surface, Image* image)
{
    if (!surface || !image) return D3DERR_INVALIDCALL;
    // surface must be this layer's Surface; its bytes come back in rows that are pitch apart.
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
            // Memory bytes B, G, R, A assemble little-endian into 0xAARRGGBB; X8R8G8B8 keeps its
            // fourth byte as stored.
            case D3DFMT_A8R8G8B8:
            case D3DFMT_X8R8G8B8: {
                const std::uint8_t* p = row + x * 4;
                c = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                    (std::uint32_t(p[3]) << 24);
                break;
            }
            case D3DFMT_R8G8B8: {
                const std::uint8_t* p = row + x * 3;
                // No alpha is stored, so alpha is forced to 0xFF.
                c = 0xFF000000u | std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
                break;
            }
            case D3DFMT_A8: c = std::uint32_t(row[x]) << 24; break;
            // Other formats fail partway through conversion, after image has already been resized.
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

HRESULT ReadPresentedFrame(IDirect3DDevice9* device, Image* image)
{
    if (!device || !image) return D3DERR_INVALIDCALL;
    // The context must be current for SDL to report this device's window and for the GL reads
    // below.
    static_cast<Device*>(device)->MakeCurrent();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    if (w <= 0 || h <= 0) return D3DERR_INVALIDCALL;
    // A double-buffered window shows its front buffer once swapped; an offscreen surface has
    // only the one buffer Present drew into.
    GLint doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
    std::vector<std::uint8_t> bgra(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(doubleBuffered ? GL_FRONT : GL_BACK);
    // Tight packing keeps rows of bgra exactly w*4 bytes apart, as the indexing below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
    // Leaves GL_BACK as the read buffer for later reads.
    glReadBuffer(GL_BACK);
    image->width = UINT(w);
    image->height = UINT(h);
    image->pixels.assign(size_t(w) * size_t(h), 0);
    // GL's row 0 is the bottom of the window.
    for (UINT y = 0; y < image->height; ++y) {
        // Source row h-1-y becomes output row y: with h 600, GL row 599 is image row 0.
        const std::uint8_t* row = bgra.data() + size_t(image->height - 1 - y) * size_t(w) * 4;
        for (UINT x = 0; x < image->width; ++x) {
            const std::uint8_t* p = row + size_t(x) * 4;
            image->pixels[size_t(y) * image->width + x] = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                                          (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
        }
    }
    return D3D_OK;
}

} // namespace d3d9gl
