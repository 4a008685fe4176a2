#pragma once
// D3DX texture helpers: textures from image files (in memory or on disk), new textures with
// full mip chains, filtered surface copies with format conversion, and normal maps.
#include "platform/d3d9/d3d9.h"

// Size, level and format words meaning "decide for me".
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFDu);

// Filter words: the kind in the low byte, flags above it.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_MIRROR_U = 1u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_V = 2u << 16;
constexpr DWORD D3DX_FILTER_MIRROR_W = 4u << 16;
constexpr DWORD D3DX_FILTER_MIRROR = 7u << 16;
constexpr DWORD D3DX_FILTER_DITHER = 1u << 19;

// Height channels of a normal map's source.
constexpr DWORD D3DX_CHANNEL_RED = 1;
constexpr DWORD D3DX_CHANNEL_BLUE = 2;
constexpr DWORD D3DX_CHANNEL_GREEN = 4;
constexpr DWORD D3DX_CHANNEL_ALPHA = 8;
constexpr DWORD D3DX_CHANNEL_LUMINANCE = 16;

constexpr DWORD D3DX_NORMALMAP_MIRROR_U = 0x10000;
constexpr DWORD D3DX_NORMALMAP_MIRROR_V = 0x20000;
constexpr DWORD D3DX_NORMALMAP_MIRROR = 0x30000;
constexpr DWORD D3DX_NORMALMAP_INVERTSIGN = 0x80000;

// The bytes are no image this layer reads.
constexpr HRESULT D3DXERR_INVALIDDATA = MakeHresult(0x88760B59u);

enum D3DXIMAGE_FILEFORMAT : DWORD {
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
    D3DXIFF_PPM = 5,
    D3DXIFF_DIB = 6,
    D3DXIFF_HDR = 7,
    D3DXIFF_PFM = 8,
};

struct D3DXIMAGE_INFO {
    UINT Width = 0;
    UINT Height = 0;
    UINT Depth = 0;
    UINT MipLevels = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
    D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_BMP;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT size, D3DXIMAGE_INFO* info);
HRESULT D3DXGetImageInfoFromFileW(LPCWSTR path, D3DXIMAGE_INFO* info);

// Width and height D3DX_DEFAULT (or 0) take the image's size rounded up to powers of two;
// D3DX_DEFAULT_NONPOW2 and D3DX_FROM_FILE take it as it is. Filter NONE copies the image
// unscaled into the top-left corner, the rest transparent black; other filters scale it to
// the texture. Mip levels 0 or D3DX_DEFAULT make a full chain, filled from level 0.
// D3DFMT_UNKNOWN takes the file's own format as a texture can hold it.
HRESULT D3DXCreateTextureFromFileInMemoryEx(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* srcInfo, PALETTEENTRY* palette,
                                            LPDIRECT3DTEXTURE9* texture);
HRESULT D3DXCreateTextureFromFileInMemory(LPDIRECT3DDEVICE9 device, LPCVOID data, UINT size,
                                          LPDIRECT3DTEXTURE9* texture);
HRESULT D3DXCreateTextureFromFileExW(LPDIRECT3DDEVICE9 device, LPCWSTR path, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, LPDIRECT3DTEXTURE9* texture);
HRESULT D3DXCreateTextureFromFileW(LPDIRECT3DDEVICE9 device, LPCWSTR path, LPDIRECT3DTEXTURE9* texture);

// Sizes 0 or D3DX_DEFAULT become 256, levels 0 or D3DX_DEFAULT a full chain, an unknown
// format A8R8G8B8. The contents start transparent black.
HRESULT D3DXCreateTexture(LPDIRECT3DDEVICE9 device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, LPDIRECT3DTEXTURE9* texture);

// Copies (a rectangle of) src into (a rectangle of) dst, scaled by the filter and converted
// to dst's format. Either side may be a render target.
HRESULT D3DXLoadSurfaceFromSurface(LPDIRECT3DSURFACE9 dst, const PALETTEENTRY* dstPalette, const RECT* dstRect,
                                   LPDIRECT3DSURFACE9 src, const PALETTEENTRY* srcPalette, const RECT* srcRect,
                                   DWORD filter, D3DCOLOR colorKey);

// Level 0 of `texture` becomes the normal map of the heights in src's level 0.
HRESULT D3DXComputeNormalMap(LPDIRECT3DTEXTURE9 texture, LPDIRECT3DTEXTURE9 src, const PALETTEENTRY* srcPalette,
                             DWORD flags, DWORD channel, float amplitude);
