/*
 * Implements D3DX9 texture and surface loaders over decoded pictures held as Bitmaps of B, G, R, A
 * bytes. File paths are resolved and read whole under a size limit. The bytes are then decoded,
 * colour-keyed, scaled and written into each mip level through WriteRect. Surfaces are read
 * through ReadWhole and written through WriteRect: both lock ordinary surfaces and take a separate
 * route for render targets. Each entry point that returns a texture clears that pointer first, so
 * a failure hands back null.
 */
#include "platform/d3dx9/textures/d3dx9_textures.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/d3d9/readback.h"
#include "platform/d3dx9/image/image_decode.h"
#include "platform/d3dx9/image/image_scale.h"
#include "platform/d3dx9/image/pixel_convert.h"
#include "platform/win32/windows_paths.h"

using d3dx_image::Bitmap;

namespace {

// Files larger than this are refused before reading: no picture a texture can hold needs it.
constexpr std::uint64_t kMaxFileBytes = 512ull << 20;

// Copies field by field. The format, resource type and file format numbers are cast straight
// across, so d3dx_image's values must match D3D's.
D3DXIMAGE_INFO ToD3dx(const d3dx_image::ImageInfo& info)
{
    D3DXIMAGE_INFO out;
    out.Width = info.width;
    out.Height = info.height;
    out.Depth = info.depth;
    out.MipLevels = info.mipLevels;
    out.Format = static_cast<D3DFORMAT>(info.format);
    out.ResourceType = static_cast<D3DRESOURCETYPE>(info.resourceType);
    out.ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(info.fileFormat);
    return out;
}

// The filter kind of a filter word; 0 for a word that names none.
std::uint32_t FilterKind(DWORD filter)
{
    // D3DX_DEFAULT picks triangle filtering. Otherwise only the kind bits count, and any other
    // flag bits in the word are dropped.
    if (filter == D3DX_DEFAULT) return d3dx_image::filter::Triangle;
    std::uint32_t kind = filter & d3dx_image::filter::KindMask;
    return kind >= d3dx_image::filter::None && kind <= d3dx_image::filter::Box ? kind : 0;
}

UINT FullChain(UINT w, UINT h)
{
    // Counts halvings until the larger side reaches zero. Example: 256 by 64 steps 256, 128, ...
    // 1, giving nine levels; 1 by 1 gives one level.
    UINT levels = 1;
    while ((std::max(w, h) >> levels) > 0) ++levels;
    return levels;
}

RECT WholeRect(UINT w, UINT h) { return RECT{0, 0, LONG(w), LONG(h)}; }

bool RectInside(const RECT& r, UINT w, UINT h)
{
    // Also rejects empty or inverted rectangles, since left must be below right and top below
    // bottom.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(w) &&
           r.bottom <= LONG(h);
}

// The rectangle r of b; b itself (moved, not copied) when r is the whole of it.
Bitmap Crop(Bitmap b, const RECT& r)
{
    if (r.left == 0 && r.top == 0 && UINT(r.right) == b.width && UINT(r.bottom) == b.height) return b;
    // r must lie within b, as callers check with RectInside. Each row copies width times 4 bytes,
    // starting from the row's left offset.
    Bitmap out(UINT(r.right - r.left), UINT(r.bottom - r.top));
    for (UINT y = 0; y < out.height; ++y)
        std::memcpy(out.Row(y), b.Row(UINT(r.top) + y) + size_t(r.left) * 4, size_t(out.width) * 4);
    return out;
}

void Paste(Bitmap& into, const Bitmap& piece, LONG left, LONG top)
{
    // Paste does no bounds check. Callers size the piece to the target rectangle, and WriteRect
    // has already checked that the rectangle lies inside the surface.
    for (UINT y = 0; y < piece.height; ++y)
        std::memcpy(into.Row(UINT(top) + y) + size_t(left) * 4, piece.Row(y), size_t(piece.width) * 4);
}

bool IsRenderTarget(const D3DSURFACE_DESC& desc) { return (desc.Usage & D3DUSAGE_RENDERTARGET) != 0; }

// The whole surface as B, G, R, A bytes: render targets through a read-back, others
// through a read-only lock.
HRESULT ReadWhole(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, Bitmap& out)
{
    if (IsRenderTarget(desc)) {
        d3d9gl::Image image;
        HRESULT hr = d3d9gl::ReadSurface(surface, &image);
        if (FAILED(hr)) return hr;
        Bitmap b(image.width, image.height);
        std::memcpy(b.pixels.data(), image.pixels.data(), b.pixels.size());  // 0xAARRGGBB words are B, G, R, A bytes
        out = std::move(b);
        return D3D_OK;
    }
    D3DLOCKED_RECT locked;
    HRESULT hr = surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    // The lock covers the whole surface and ToBitmap converts from the surface's own format. The
    // surface is unlocked whether or not the conversion succeeded, and a failed conversion becomes
    // D3DERR_INVALIDCALL.
    bool ok = d3dx_image::ToBitmap(static_cast<const std::uint8_t*>(locked.pBits), std::uint64_t(locked.Pitch),
                                   desc.Format, desc.Width, desc.Height, out);
    surface->UnlockRect();
    return ok ? D3D_OK : D3DERR_INVALIDCALL;
}

// Writes `piece` at (left, top) of a render target: through a texture the device copies
// from, since render targets cannot be locked.
HRESULT WriteRenderTarget(IDirect3DSurface9* surface, const Bitmap& piece, const RECT& r)
{
    ComPtr<IDirect3DDevice9> device;
    HRESULT hr = surface->GetDevice(device.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    ComPtr<IDirect3DTexture9> staging;
    // The staging texture is the piece's size, so when r has that size too, StretchRect copies
    // pixel for pixel. ComPtr releases the staging texture on every return.
    hr = device->CreateTexture(piece.width, piece.height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                               staging.ReleaseAndGetAddressOf(), nullptr);
    if (FAILED(hr)) return hr;
    D3DLOCKED_RECT locked;
    hr = staging->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    d3dx_image::FromBitmap(piece, D3DFMT_A8R8G8B8, static_cast<std::uint8_t*>(locked.pBits),
                           std::uint64_t(locked.Pitch));
    staging->UnlockRect(0);
    ComPtr<IDirect3DSurface9> from;
    hr = staging->GetSurfaceLevel(0, from.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    // Point filtering picks the nearest pixels instead of blending when r's size differs from the
    // piece's.
    return device->StretchRect(from.Get(), nullptr, surface, &r, D3DTEXF_POINT);
}

// Writes `piece` into rectangle r of the surface, converted to its format.
HRESULT WriteRect(IDirect3DSurface9* surface, const Bitmap& piece, const RECT& r)
{
    D3DSURFACE_DESC desc;
    HRESULT hr = surface->GetDesc(&desc);
    if (FAILED(hr)) return hr;
    // A rectangle outside the surface is refused before anything is read or locked.
    if (!RectInside(r, desc.Width, desc.Height)) return D3DERR_INVALIDCALL;
    if (IsRenderTarget(desc)) return WriteRenderTarget(surface, piece, r);
    // A write that covers the whole surface needs no read-back, and the piece is converted
    // directly.
    const bool whole = r.left == 0 && r.top == 0 && UINT(r.right) == desc.Width && UINT(r.bottom) == desc.Height;
    Bitmap full;
    if (!whole) {
        // Pixels outside the rectangle keep their values (block formats are rewritten whole).
        hr = ReadWhole(surface, desc, full);
        if (FAILED(hr)) return hr;
        Paste(full, piece, r.left, r.top);
    }
    D3DLOCKED_RECT locked;
    // The whole surface is locked and rewritten, which is why a partial write first rebuilds the
    // full picture.
    hr = surface->LockRect(&locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    bool ok = d3dx_image::FromBitmap(whole ? piece : full, desc.Format, static_cast<std::uint8_t*>(locked.pBits),
                                     std::uint64_t(locked.Pitch));
    surface->UnlockRect();
    return ok ? D3D_OK : D3DERR_INVALIDCALL;
}

// Level 0 becomes `level`; every further level is made from the one above it. Taken by
// value so that a freshly scaled top level moves in instead of being copied.
HRESULT FillLevels(IDirect3DTexture9* texture, Bitmap level)
{
    for (UINT i = 0, n = texture->GetLevelCount(); i < n; ++i) {
        D3DSURFACE_DESC desc;
        HRESULT hr = texture->GetLevelDesc(i, &desc);
        if (FAILED(hr)) return hr;
        if (level.width != desc.Width || level.height != desc.Height) {
            // Exact halving, or a side already at 1, uses HalveForMip. Any other step, such as 5
            // wide to 2 wide, is resampled with the triangle filter. Example: 256 by 256 to 128 by
            // 128 halves, and 1 by 8 to 1 by 4 also halves.
            level = (desc.Width * 2 == level.width || level.width == 1) &&
                            (desc.Height * 2 == level.height || level.height == 1)
                        ? d3dx_image::HalveForMip(level)
                        : d3dx_image::Resample(level, desc.Width, desc.Height, d3dx_image::filter::Triangle);
        }
        ComPtr<IDirect3DSurface9> surface;
        hr = texture->GetSurfaceLevel(i, surface.ReleaseAndGetAddressOf());
        if (FAILED(hr)) return hr;
        // Every level is written whole, so WriteRect reads nothing back here.
        hr = WriteRect(surface.Get(), level, WholeRect(desc.Width, desc.Height));
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}

// The picture scaled straight into the one level of an A8R8G8B8 texture, whose bytes are a
// picture's own (B, G, R, A): no scaled picture is made only to be copied.
HRESULT ScaleIntoOnlyLevel(IDirect3DTexture9* texture, const Bitmap& image, UINT w, UINT h, std::uint32_t kind)
{
    D3DLOCKED_RECT locked;
    // The caller only uses this for a single-level A8R8G8B8 texture with no usage flags. ScaleInto
    // writes rows at the lock's pitch, and the unlock's result becomes the function's result.
    const HRESULT hr = texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr)) return hr;
    d3dx_image::ScaleInto(image, w, h, kind, static_cast<std::uint8_t*>(locked.pBits), std::size_t(locked.Pitch));
    return texture->UnlockRect(0);
}

void ApplyColourKey(Bitmap& b, D3DCOLOR key)
{
    // A key of 0 turns colour keying off.
    if (key == 0) return;
    for (size_t i = 0; i < b.pixels.size(); i += 4) {
        // Bytes B, G, R, A assemble into 0xAARRGGBB, so key 0xFFFF00FF matches the bytes FF, 00,
        // FF, FF. Alpha must match too, and a matching pixel becomes transparent black.
        D3DCOLOR c = D3DCOLOR(b.pixels[i]) | (D3DCOLOR(b.pixels[i + 1]) << 8) | (D3DCOLOR(b.pixels[i + 2]) << 16) |
                     (D3DCOLOR(b.pixels[i + 3]) << 24);
        if (c == key) std::memset(&b.pixels[i], 0, 4);
    }
}

// Resolves a size word against the image's size and the device's limit.
UINT TextureSide(UINT requested, UINT imageSide, UINT limit)
{
    UINT side = requested;
    // A size of 0 or D3DX_DEFAULT passes the image side through RoundUpToPowerOfTwo. The
    // non-power-of-two and from-file words keep the image side, and any other word is taken as a
    // size. Every result is capped at the limit: 4096 with a limit of 2048 gives 2048.
    if (requested == 0 || requested == D3DX_DEFAULT) side = d3dx_image::RoundUpToPowerOfTwo(imageSide);
    else if (requested == D3DX_DEFAULT_NONPOW2 || requested == D3DX_FROM_FILE) side = imageSide;
    return std::min(side, limit);
}

bool ReadFile(LPCWSTR path, std::vector<std::uint8_t>& bytes)
{
    if (!path) return false;
    // The stored path is resolved first. A path that cannot be resolved fails just like a missing
    // file.
    const std::optional<std::filesystem::path> file = win32::ResolveStoredPath(path);
    if (!file) return false;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    // The size comes from seeking to the end. A failed tellg gives a negative size and is refused,
    // as is anything over kMaxFileBytes.
    std::streamoff size = in.tellg();
    if (size < 0 || std::uint64_t(size) > kMaxFileBytes) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(size_t(size));
    // A short read returns false. Callers then return an error without using the bytes.
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info)
{
    // Only the header information is read; no pixels are decoded.
    if (!data || size == 0 || !info) return D3DERR_INVALIDCALL;
    d3dx_image::ImageInfo read;
    if (!d3dx_image::ReadImageInfo(static_cast<const std::uint8_t*>(data), size, read)) return D3DXERR_INVALIDDATA;
    *info = ToD3dx(read);
    return D3D_OK;
}

HRESULT D3DXGetImageInfoFromFileW(LPCWSTR path, D3DXIMAGE_INFO* info)
{
    std::vector<std::uint8_t> bytes;
    // An unreadable file gives INVALIDCALL, while unreadable contents give INVALIDDATA. The size
    // always fits in UINT because files are capped at 512 MiB.
    if (!ReadFile(path, bytes)) return D3DERR_INVALIDCALL;
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), info);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* /*palette*/,
                                            LPDIRECT3DTEXTURE9* texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    // *texture was cleared before these checks, so every failure returns null.
    if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
    const std::uint32_t kind = FilterKind(filter);
    // Both filter words are checked before decoding. A mip filter of D3DX_DEFAULT passes.
    if (kind == 0 || (mipFilter != D3DX_DEFAULT && FilterKind(mipFilter) == 0)) return D3DERR_INVALIDCALL;

    d3dx_image::ImageInfo info;
    Bitmap image;
    if (!d3dx_image::DecodeImage(static_cast<const std::uint8_t*>(data), size, info, image)) return D3DXERR_INVALIDDATA;
    // Keying happens before scaling, so keyed pixels are already transparent black when
    // neighbouring pixels are blended.
    ApplyColourKey(image, colorKey);

    D3DCAPS9 caps;
    // 8192 is used only when the device cannot report its caps.
    UINT maxW = 8192, maxH = 8192;
    if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
        maxW = caps.MaxTextureWidth;
        maxH = caps.MaxTextureHeight;
    }
    const UINT w = TextureSide(width, info.width, maxW), h = TextureSide(height, info.height, maxH);
    UINT levels = mipLevels;
    // Example: a 512 by 256 texture gets a full chain of ten levels. D3DX_FROM_FILE takes the
    // file's level count, but never more than that chain.
    if (levels == 0 || levels == D3DX_DEFAULT) levels = FullChain(w, h);
    else if (levels == D3DX_FROM_FILE) levels = std::min(info.mipLevels, FullChain(w, h));
    // When no format is given, the texture takes the format mapped from the file's.
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)
        format = static_cast<D3DFORMAT>(d3dx_image::TextureFormatFor(info.format));

    ComPtr<IDirect3DTexture9> made;
    HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, made.ReleaseAndGetAddressOf(), nullptr);
    if (FAILED(hr)) return hr;
    // A picture already at the texture's size moves in as it is: every filter gives it back
    // unchanged.
    const bool sized = image.width == w && image.height == h;
    // The direct path needs a picture that must be scaled, a real filter, one level, no usage
    // flags and A8R8G8B8. Everything else is resampled once to w by h, and FillLevels then builds
    // the chain from it.
    if (!sized && kind != d3dx_image::filter::None && levels == 1 && usage == 0 && format == D3DFMT_A8R8G8B8)
        hr = ScaleIntoOnlyLevel(made.Get(), image, w, h, kind);
    else
        hr = FillLevels(made.Get(), sized ? std::move(image) : d3dx_image::Resample(image, w, h, kind));
    if (FAILED(hr)) return hr;
    // srcInfo is written only once the texture is filled, and Detach hands the caller the one
    // reference.
    if (srcInfo) *srcInfo = ToD3dx(info);
    *texture = made.Detach();
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size,
                                          LPDIRECT3DTEXTURE9* texture)
{
    // Calls the Ex form with default sizes and levels, the file's format, the managed pool,
    // default filtering and no colour key.
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               nullptr, nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileExW(LPDIRECT3DDEVICE9 device, LPCWSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, LPDIRECT3DTEXTURE9* texture)
{
    // Cleared here as well, because a failed read returns before the in-memory call would clear
    // it.
    if (texture) *texture = nullptr;
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) return D3DERR_INVALIDCALL;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, srcInfo, palette,
                                               texture);
}

HRESULT D3DXCreateTextureFromFileW(LPDIRECT3DDEVICE9 device, LPCWSTR path, LPDIRECT3DTEXTURE9* texture)
{
    return D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                        D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, texture);
}

HRESULT D3DXCreateTexture(LPDIRECT3DDEVICE9 device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, LPDIRECT3DTEXTURE9* texture)
{
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (!device) return D3DERR_INVALIDCALL;
    // Zero or default sizes become 256, and a default mip count becomes 0, which Direct3D 9 takes
    // as a full chain. An unknown format becomes A8R8G8B8.
    if (width == 0 || width == D3DX_DEFAULT) width = 256;
    if (height == 0 || height == D3DX_DEFAULT) height = 256;
    if (mipLevels == D3DX_DEFAULT) mipLevels = 0;
    if (format == D3DFMT_UNKNOWN) format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXLoadSurfaceFromSurface(LPDIRECT3DSURFACE9 dst, const PALETTEENTRY* /*dstPalette*/, const RECT* dstRect,
                                   LPDIRECT3DSURFACE9 src, const PALETTEENTRY* /*srcPalette*/, const RECT* srcRect,
                                   DWORD filter, D3DCOLOR colorKey)
{
    if (!dst || !src) return D3DERR_INVALIDCALL;
    const std::uint32_t kind = FilterKind(filter);
    // Palettes are ignored, and the filter word must name a kind.
    if (kind == 0) return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC srcDesc, dstDesc;
    if (FAILED(src->GetDesc(&srcDesc)) || FAILED(dst->GetDesc(&dstDesc))) return D3DERR_INVALIDCALL;
    // A null rectangle means the whole surface, and both rectangles must then lie inside their
    // surfaces.
    const RECT s = srcRect ? *srcRect : WholeRect(srcDesc.Width, srcDesc.Height);
    const RECT d = dstRect ? *dstRect : WholeRect(dstDesc.Width, dstDesc.Height);
    if (!RectInside(s, srcDesc.Width, srcDesc.Height) || !RectInside(d, dstDesc.Width, dstDesc.Height))
        return D3DERR_INVALIDCALL;
    Bitmap whole;
    // The whole source is read and then cropped. Crop moves the bitmap instead of copying it when
    // s covers all of it.
    HRESULT hr = ReadWhole(src, srcDesc, whole);
    if (FAILED(hr)) return hr;
    Bitmap piece = Crop(std::move(whole), s);
    ApplyColourKey(piece, colorKey);
    // Example: s of 64 by 64 and d of (10,10)-(42,42) resample the piece to 32 by 32 and write it
    // at (10,10). The rest of dst keeps its pixels.
    return WriteRect(dst, d3dx_image::Resample(piece, UINT(d.right - d.left), UINT(d.bottom - d.top), kind), d);
}

HRESULT D3DXComputeNormalMap(LPDIRECT3DTEXTURE9 texture, LPDIRECT3DTEXTURE9 src, const PALETTEENTRY* /*srcPalette*/,
                             DWORD flags, DWORD channel, float amplitude)
{
    // A channel of 0 is refused. Only level 0 of each texture is read and written, so the other
    // levels keep their contents.
    if (!texture || !src || channel == 0) return D3DERR_INVALIDCALL;
    ComPtr<IDirect3DSurface9> from, to;
    if (FAILED(src->GetSurfaceLevel(0, from.ReleaseAndGetAddressOf())) ||
        FAILED(texture->GetSurfaceLevel(0, to.ReleaseAndGetAddressOf())))
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC srcDesc, dstDesc;
    if (FAILED(from->GetDesc(&srcDesc)) || FAILED(to->GetDesc(&dstDesc))) return D3DERR_INVALIDCALL;
    Bitmap heights;
    HRESULT hr = ReadWhole(from.Get(), srcDesc, heights);
    if (FAILED(hr)) return hr;
    // Normals are computed at the source's size, then resampled with the triangle filter to the
    // size of the destination's top level.
    Bitmap normals = d3dx_image::ComputeNormalMap(heights, channel, amplitude, flags);
    normals = d3dx_image::Resample(normals, dstDesc.Width, dstDesc.Height, d3dx_image::filter::Triangle);
    return WriteRect(to.Get(), normals, WholeRect(dstDesc.Width, dstDesc.Height));
}
