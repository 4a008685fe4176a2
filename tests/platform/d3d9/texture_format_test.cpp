// Textures at the device level: each format's bytes as Direct3D lays them out (byte order,
// pitch, top-left origin) and the colour a draw samples from them, DXT1 decoded on upload, mip
// chains and their surfaces, and private data.
#include <array>
#include <cstring>
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

class TextureFormatTest : public FlatDeviceTest {
protected:
    // Draws texture over the whole target (texel centres on pixel centres) and reads it back.
    d3d9gl::Image DrawTexture(IDirect3DTexture9* texture)
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetTexture(0, texture);
        EXPECT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
        device->SetTexture(0, nullptr);
        return ReadBack();
    }
};

// A 3 x 2 texture gives odd pitches and tells rows and columns apart: texel (x, y) holds sample
// (x + 2y) mod 3, so each row holds all three and the second row is shifted.
struct FormatCase {
    D3DFORMAT format;
    UINT bytes;
    std::array<std::array<std::uint8_t, 4>, 3> texels; // as laid out in memory
    std::array<std::uint32_t, 3> sampled;              // 0xAARRGGBB a draw shows
};

TEST_F(TextureFormatTest, LockedBytesAreDirect3DsAndSampleAsTheFormatSays)
{
    const FormatCase cases[] = {
        {D3DFMT_A8R8G8B8, 4, {{{0x00, 0x00, 0xFF, 0x80}, {0x00, 0xFF, 0x00, 0xFF}, {0xFF, 0x80, 0x20, 0x40}}},
         {0x80FF0000, 0xFF00FF00, 0x402080FF}},
        {D3DFMT_X8R8G8B8, 4, {{{0x00, 0x00, 0xFF, 0x00}, {0x00, 0xFF, 0x00, 0x12}, {0xFF, 0x80, 0x20, 0x40}}},
         {0xFFFF0000, 0xFF00FF00, 0xFF2080FF}},
        {D3DFMT_R8G8B8, 3, {{{0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0xFF, 0x80, 0x20}}},
         {0xFFFF0000, 0xFF00FF00, 0xFF2080FF}},
        // Alpha only: the colour channels read zero.
        {D3DFMT_A8, 1, {{{0x80}, {0xFF}, {0x20}}}, {0x80000000, 0xFF000000, 0x20000000}},
        // U then V, signed; blue and alpha read one, negative values clamp on the way out.
        {D3DFMT_V8U8, 2, {{{0x7F, 0x40}, {0x00, 0x7F}, {0x81, 0x00}}}, {0xFFFF80FF, 0xFF00FFFF, 0xFF0000FF}},
        {D3DFMT_V16U16, 4, {{{0xFF, 0x7F, 0x00, 0x40}, {0x00, 0x00, 0xFF, 0x7F}, {0x01, 0x80, 0x00, 0x00}}},
         {0xFFFF80FF, 0xFF00FFFF, 0xFF0000FF}},
    };
    const int columns[3] = {10, 32, 53}, rows[2] = {12, 36};
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        ComPtr<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(3, 2, 1, 0, c.format, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                                        nullptr),
                  D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
        ASSERT_GE(lr.Pitch, INT(3 * c.bytes));
        auto at = [&](BYTE* base, UINT x, UINT y) { return base + size_t(y) * lr.Pitch + size_t(x) * c.bytes; };
        for (UINT y = 0; y < 2; ++y)
            for (UINT x = 0; x < 3; ++x) std::memcpy(at(static_cast<BYTE*>(lr.pBits), x, y), c.texels[(x + 2 * y) % 3].data(), c.bytes);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        // A read-only lock hands back exactly those bytes.
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < 2; ++y)
            for (UINT x = 0; x < 3; ++x)
                EXPECT_EQ(std::memcmp(at(static_cast<BYTE*>(lr.pBits), x, y), c.texels[(x + 2 * y) % 3].data(), c.bytes), 0)
                    << x << "," << y;
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

        d3d9gl::Image image = DrawTexture(texture.Get());
        for (UINT y = 0; y < 2; ++y)
            for (UINT x = 0; x < 3; ++x) {
                std::uint32_t got = image.At(UINT(columns[x]), UINT(rows[y]));
                EXPECT_TRUE(Near(got, c.sampled[(x + 2 * y) % 3], 1)) << x << "," << y << " " << Hex(got);
            }

        // A lock of the bottom-right texel alone points at that texel, rows a pitch apart.
        RECT corner{2, 1, 3, 2};
        ASSERT_EQ(texture->LockRect(0, &lr, &corner, 0), D3D_OK);
        std::memcpy(lr.pBits, c.texels[0].data(), c.bytes);
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        image = DrawTexture(texture.Get());
        EXPECT_TRUE(Near(image.At(53, 36), c.sampled[0], 1)) << Hex(image.At(53, 36));
        EXPECT_TRUE(Near(image.At(32, 36), c.sampled[0], 1)) << Hex(image.At(32, 36)); // (1, 1) was sample 0
        EXPECT_TRUE(Near(image.At(53, 12), c.sampled[2], 1)) << Hex(image.At(53, 12));
    }
}

// Two DXT1 blocks side by side, each row of a block one palette index (bits 2t for texel t).
TEST_F(TextureFormatTest, Dxt1IsDecodedOnUploadWithBothPaletteModes)
{
    const std::uint8_t blocks[16] = {
        0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF, // red > blue: four colours
        0x1F, 0x00, 0xE0, 0x07, 0x00, 0x55, 0xAA, 0xFF, // blue < green: three colours and transparent
    };
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(lr.Pitch, 16); // one row of two 8-byte blocks
    std::memcpy(lr.pBits, blocks, sizeof blocks);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    // A rectangle must keep to whole blocks (or end at the level's edge).
    const RECT misaligned{1, 0, 4, 4}, secondBlock{4, 0, 8, 4};
    EXPECT_EQ(texture->LockRect(0, &lr, &misaligned, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->LockRect(0, &lr, &secondBlock, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(lr.pBits, blocks + 8, 8), 0);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);

    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d3d9gl::Image image = DrawTexture(texture.Get());
    struct Case {
        UINT x, y;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {12, 6, 0xFFFF0000},  {12, 18, 0xFF0000FF}, {12, 30, 0xFFAA0055}, {12, 42, 0xFF5500AA},
        {44, 6, 0xFF0000FF},  {44, 18, 0xFF00FF00}, {44, 30, 0xFF008080}, {44, 42, 0x00000000},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(image.At(c.x, c.y), c.colour, 2)) << c.x << "," << c.y << " " << Hex(image.At(c.x, c.y));
}

TEST_F(TextureFormatTest, LevelDescriptionsHalveDownToOne)
{
    struct Case {
        UINT width, height, levelsAsked;
        std::vector<std::array<UINT, 2>> sizes;
    };
    const Case cases[] = {
        {64, 16, 0, {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {16, 64, 0, {{16, 64}, {8, 32}, {4, 16}, {2, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {5, 3, 0, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 1, 0, {{1, 1}}},
        {256, 128, 3, {{256, 128}, {128, 64}, {64, 32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " levels " << c.levelsAsked);
        ComPtr<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levelsAsked, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        texture.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), DWORD(c.sizes.size()));
        for (UINT level = 0; level < c.sizes.size(); ++level) {
            D3DSURFACE_DESC desc;
            ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, c.sizes[level][0]) << level;
            EXPECT_EQ(desc.Height, c.sizes[level][1]) << level;
            EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
            EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
            EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
            ComPtr<IDirect3DSurface9> surface;
            ASSERT_EQ(texture->GetSurfaceLevel(level, surface.ReleaseAndGetAddressOf()), D3D_OK);
            D3DSURFACE_DESC surfaceDesc;
            ASSERT_EQ(surface->GetDesc(&surfaceDesc), D3D_OK);
            EXPECT_EQ(surfaceDesc.Width, desc.Width);
            EXPECT_EQ(surfaceDesc.Height, desc.Height);
            D3DLOCKED_RECT lr;
            ASSERT_EQ(surface->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
            EXPECT_EQ(lr.Pitch, INT(desc.Width * 4));
            surface->UnlockRect();
        }
        D3DSURFACE_DESC desc;
        EXPECT_EQ(texture->GetLevelDesc(UINT(c.sizes.size()), &desc), D3DERR_INVALIDCALL);
        EXPECT_EQ(texture->GetLevelDesc(0, nullptr), D3DERR_INVALIDCALL);
    }
}

TEST_F(TextureFormatTest, SurfaceLevelsShareTheTexturesCountAndWriteTheirLevel)
{
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                                    nullptr),
              D3D_OK);
    IDirect3DSurface9* level2 = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &level2), D3D_OK);
    IDirect3DSurface9* again = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(2, &again), D3D_OK);
    EXPECT_EQ(again, level2);
    // Two surface references and ours: the texture counts three.
    EXPECT_EQ(texture->AddRef(), 4u);
    EXPECT_EQ(texture->Release(), 3u);
    again->Release();
    IDirect3DTexture9* container = nullptr;
    ASSERT_EQ(level2->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&container)), D3D_OK);
    EXPECT_EQ(container, texture.Get());
    container->Release();
    IDirect3DSurface9* none = level2;
    EXPECT_EQ(texture->GetSurfaceLevel(5, &none), D3DERR_INVALIDCALL);
    EXPECT_EQ(none, nullptr);

    // Level 0 red; level 2 (4 x 2) green on top, blue below, written through its surface.
    D3DLOCKED_RECT lr;
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < 8; ++y)
        for (UINT x = 0; x < 16; ++x) reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = 0xFFFF0000;
    texture->UnlockRect(0);
    ASSERT_EQ(level2->LockRect(&lr, nullptr, 0), D3D_OK);
    EXPECT_EQ(lr.Pitch, 16);
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 0; x < 4; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch)[x] = y ? 0xFF0000FF : 0xFF00FF00;
    // The level is locked through either interface.
    D3DLOCKED_RECT other;
    EXPECT_EQ(texture->LockRect(2, &other, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(level2->UnlockRect(), D3D_OK);
    level2->Release();

    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 2);
    d3d9gl::Image image = DrawTexture(texture.Get());
    EXPECT_EQ(Hex(image.At(32, 6)), "FF00FF00");
    EXPECT_EQ(Hex(image.At(32, 40)), "FF0000FF");
    device->SetSamplerState(0, D3DSAMP_MAXMIPLEVEL, 0);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    image = DrawTexture(texture.Get());
    EXPECT_EQ(Hex(image.At(32, 6)), "FFFF0000");
}

constexpr GUID kTagA{0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kTagB{0x1234, 0x5678, 0x9ABC, {1, 2, 3, 4, 5, 6, 7, 9}};

// Private data behaves the same on a texture and on one of its levels.
TEST_F(TextureFormatTest, PrivateDataSizesErrorsAndOverwrites)
{
    ComPtr<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(),
                                   nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(1, level.ReleaseAndGetAddressOf()), D3D_OK);
    IDirect3DResource9* resources[2] = {texture.Get(), level.Get()};
    for (IDirect3DResource9* r : resources) {
        const std::uint8_t six[6] = {1, 2, 3, 4, 5, 6};
        ASSERT_EQ(r->SetPrivateData(kTagA, six, sizeof six, 0), D3D_OK);
        DWORD size = 0;
        EXPECT_EQ(r->GetPrivateData(kTagA, nullptr, &size), D3D_OK);
        EXPECT_EQ(size, 6u);
        std::uint8_t out[8] = {};
        size = 5;
        EXPECT_EQ(r->GetPrivateData(kTagA, out, &size), D3DERR_MOREDATA);
        EXPECT_EQ(size, 6u);
        EXPECT_EQ(out[0], 0); // nothing copied into a buffer too small
        size = sizeof out;
        EXPECT_EQ(r->GetPrivateData(kTagA, out, &size), D3D_OK);
        EXPECT_EQ(size, 6u);
        EXPECT_EQ(std::memcmp(out, six, 6), 0);
        size = sizeof out;
        EXPECT_EQ(r->GetPrivateData(kTagB, out, &size), D3DERR_NOTFOUND);
        EXPECT_EQ(r->GetPrivateData(kTagA, out, nullptr), D3DERR_INVALIDCALL);

        // Overwriting replaces size and bytes; a refused write keeps what was there.
        const std::uint8_t two[2] = {9, 8};
        ASSERT_EQ(r->SetPrivateData(kTagA, two, sizeof two, 0), D3D_OK);
        EXPECT_EQ(r->SetPrivateData(kTagA, nullptr, 4, 0), D3DERR_INVALIDCALL);
        EXPECT_EQ(r->SetPrivateData(kTagA, two, sizeof two, D3DSPD_IUNKNOWN), D3DERR_INVALIDCALL);
        size = sizeof out;
        EXPECT_EQ(r->GetPrivateData(kTagA, out, &size), D3D_OK);
        EXPECT_EQ(size, 2u);
        EXPECT_EQ(out[0], 9);
        EXPECT_EQ(out[1], 8);

        // An interface is held while stored, handed out counted, and let go on free.
        IUnknown* held = device.Get();
        ULONG before = device->AddRef() - 1;
        device->Release();
        // The data pointer is the interface itself.
        ASSERT_EQ(r->SetPrivateData(kTagB, held, sizeof held, D3DSPD_IUNKNOWN), D3D_OK);
        IUnknown* got = nullptr;
        size = sizeof got;
        ASSERT_EQ(r->GetPrivateData(kTagB, &got, &size), D3D_OK);
        EXPECT_EQ(got, held);
        EXPECT_EQ(got->Release(), before + 1);
        EXPECT_EQ(r->FreePrivateData(kTagB), D3D_OK);
        EXPECT_EQ(r->FreePrivateData(kTagB), D3DERR_NOTFOUND);
        EXPECT_EQ(device->AddRef(), before + 1);
        device->Release();

        // Storing again the object whose last reference the entry holds keeps it alive.
        IDirect3DTexture9* only = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &only, nullptr), D3D_OK);
        ASSERT_EQ(r->SetPrivateData(kTagB, only, sizeof only, D3DSPD_IUNKNOWN), D3D_OK);
        EXPECT_EQ(only->Release(), 1u);
        ASSERT_EQ(r->SetPrivateData(kTagB, only, sizeof only, D3DSPD_IUNKNOWN), D3D_OK);
        EXPECT_EQ(only->AddRef(), 2u);
        EXPECT_EQ(only->Release(), 1u);
        EXPECT_EQ(r->FreePrivateData(kTagB), D3D_OK);
    }
}

} // namespace
} // namespace d3d9test
