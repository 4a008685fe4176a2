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
    std::array<std::array<std::uint8_t, 16>, 3> texels; // as laid out in memory
    std::array<std::uint32_t, 3> sampled;               // 0xAARRGGBB a draw shows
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
        // Bytes red, green, blue, alpha: the reverse of A8R8G8B8.
        {D3DFMT_A8B8G8R8, 4, {{{0xFF, 0x00, 0x00, 0x80}, {0x00, 0xFF, 0x00, 0xFF}, {0x20, 0x80, 0xFF, 0x40}}},
         {0x80FF0000, 0xFF00FF00, 0x402080FF}},
        {D3DFMT_X8B8G8R8, 4, {{{0xFF, 0x00, 0x00, 0x00}, {0x00, 0xFF, 0x00, 0x12}, {0x20, 0x80, 0xFF, 0x40}}},
         {0xFFFF0000, 0xFF00FF00, 0xFF2080FF}},
        // Little-endian words, red in the top bits: F800, 07E0, then 16/31, 32/63, 8/31.
        {D3DFMT_R5G6B5, 2, {{{0x00, 0xF8}, {0xE0, 0x07}, {0x08, 0x84}}}, {0xFFFF0000, 0xFF00FF00, 0xFF848242}},
        // Alpha in bit 15, then five bits each of red, green, blue: FC00, 03E0, 921F.
        {D3DFMT_A1R5G5B5, 2, {{{0x00, 0xFC}, {0xE0, 0x03}, {0x1F, 0x92}}}, {0xFFFF0000, 0x0000FF00, 0xFF2184FF}},
        {D3DFMT_X1R5G5B5, 2, {{{0x00, 0xFC}, {0xE0, 0x03}, {0x1F, 0x92}}}, {0xFFFF0000, 0xFF00FF00, 0xFF2184FF}},
        // Four bits each of alpha, red, green, blue from the top: 8F00, F0F0, 428F.
        {D3DFMT_A4R4G4B4, 2, {{{0x00, 0x8F}, {0xF0, 0xF0}, {0x8F, 0x42}}}, {0x88FF0000, 0xFF00FF00, 0x442288FF}},
        // Luminance into all three colours.
        {D3DFMT_L8, 1, {{{0x80}, {0xFF}, {0x20}}}, {0xFF808080, 0xFFFFFFFF, 0xFF202020}},
        // Luminance byte, then alpha byte.
        {D3DFMT_A8L8, 2, {{{0x80, 0x40}, {0xFF, 0xFF}, {0x20, 0xC0}}}, {0x40808080, 0xFFFFFFFF, 0xC0202020}},
        // U, V, W, Q signed bytes into red, green, blue, alpha; negatives clamp on the way out.
        {D3DFMT_Q8W8V8U8, 4, {{{0x7F, 0x40, 0x00, 0x81}, {0x00, 0x7F, 0x7F, 0x7F}, {0x81, 0x00, 0x40, 0x7F}}},
         {0x00FF8000, 0xFF00FFFF, 0xFF000080}},
        // Red word, then green word; blue and alpha read one.
        {D3DFMT_G16R16, 4, {{{0xFF, 0xFF, 0x00, 0x00}, {0x00, 0x00, 0xFF, 0xFF}, {0x00, 0x80, 0x00, 0x40}}},
         {0xFFFF00FF, 0xFF00FFFF, 0xFF8040FF}},
        {D3DFMT_A16B16G16R16, 8,
         {{{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
           {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF},
           {0x00, 0x20, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x40}}},
         {0x80FF0000, 0xFF00FF00, 0x402080FF}},
        // Half floats (3C00 one, 3800 a half, 3400 a quarter), red first; missing channels read one.
        {D3DFMT_R16F, 2, {{{0x00, 0x3C}, {0x00, 0x38}, {0x00, 0x34}}}, {0xFFFFFFFF, 0xFF80FFFF, 0xFF40FFFF}},
        {D3DFMT_G16R16F, 4, {{{0x00, 0x3C, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x38}, {0x00, 0x34, 0x00, 0x3C}}},
         {0xFFFF00FF, 0xFF0080FF, 0xFF40FFFF}},
        {D3DFMT_A16B16G16R16F, 8,
         {{{0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x38},
           {0x00, 0x00, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x3C},
           {0x00, 0x34, 0x00, 0x38, 0x00, 0x3C, 0x00, 0x34}}},
         {0x80FF0000, 0xFF00FF00, 0x404080FF}},
        // Single floats (3F800000 one, 3F000000 a half, 3E800000 a quarter), little-endian.
        {D3DFMT_R32F, 4, {{{0, 0, 0x80, 0x3F}, {0, 0, 0, 0x3F}, {0, 0, 0x80, 0x3E}}},
         {0xFFFFFFFF, 0xFF80FFFF, 0xFF40FFFF}},
        {D3DFMT_G32R32F, 8,
         {{{0, 0, 0x80, 0x3F, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0x3F}, {0, 0, 0x80, 0x3E, 0, 0, 0x80, 0x3F}}},
         {0xFFFF00FF, 0xFF0080FF, 0xFF40FFFF}},
        {D3DFMT_A32B32G32R32F, 16,
         {{{0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3F},
           {0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x80, 0x3F},
           {0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3E}}},
         {0x80FF0000, 0xFF00FF00, 0x404080FF}},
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

// Two 4 x 4 blocks side by side, white colour halves (both end points FFFF, indices 0), one
// alpha per row. DXT2 and DXT4 hold the same bytes as DXT3 and DXT5 (their colours are
// stored premultiplied, which sampling leaves alone).
TEST_F(TextureFormatTest, DxtAlphaBlocksAreDecodedOnUpload)
{
    // Explicit alpha: sixteen 4-bit values, two texels a byte, low nibble first.
    const std::vector<std::uint8_t> explicitAlpha = {
        0xFF, 0xFF, 0x88, 0x88, 0x00, 0x00, 0x44, 0x44, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
        0x11, 0x11, 0x77, 0x77, 0xCC, 0xCC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
    };
    // Interpolated alpha: two end points and sixteen 3-bit indices. The first block has
    // a0 > a1 (six steps between: index 2 is (6 a0 + a1) / 7, index 7 is (a0 + 6 a1) / 7), rows
    // of indices 0, 1, 2, 7; the second has a0 <= a1 (four steps, then 0 and 255), rows of
    // indices 2, 5, 6, 7.
    const std::vector<std::uint8_t> interpolatedAlpha = {
        0xFF, 0x00, 0x00, 0x90, 0x24, 0x92, 0xF4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
        0x00, 0xFF, 0x92, 0xD4, 0xB6, 0xB6, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
    };
    struct Case {
        D3DFORMAT format;
        const std::vector<std::uint8_t>& blocks;
        std::uint8_t alpha[2][4]; // [block][row]
    };
    const Case cases[] = {
        {D3DFMT_DXT2, explicitAlpha, {{0xFF, 0x88, 0x00, 0x44}, {0x11, 0x77, 0xCC, 0xFF}}},
        {D3DFMT_DXT3, explicitAlpha, {{0xFF, 0x88, 0x00, 0x44}, {0x11, 0x77, 0xCC, 0xFF}}},
        {D3DFMT_DXT4, interpolatedAlpha, {{0xFF, 0x00, 0xDA, 0x24}, {0x33, 0xCC, 0x00, 0xFF}}},
        {D3DFMT_DXT5, interpolatedAlpha, {{0xFF, 0x00, 0xDA, 0x24}, {0x33, 0xCC, 0x00, 0xFF}}},
    };
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        ComPtr<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(8, 4, 1, 0, c.format, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        D3DLOCKED_RECT lr;
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), D3D_OK);
        EXPECT_EQ(lr.Pitch, 32); // one row of two 16-byte blocks
        std::memcpy(lr.pBits, c.blocks.data(), c.blocks.size());
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
        d3d9gl::Image image = DrawTexture(texture.Get());
        for (UINT block = 0; block < 2; ++block)
            for (UINT row = 0; row < 4; ++row) {
                const UINT x = block * 32 + 12, y = row * 12 + 6;
                const std::uint32_t expected = (std::uint32_t(c.alpha[block][row]) << 24) | 0xFFFFFF;
                EXPECT_TRUE(Near(image.At(x, y), expected, 1)) << x << "," << y << " " << Hex(image.At(x, y));
            }
    }
}

// Every depth format makes a depth surface that depth-tests draws, and none makes a texture.
TEST_F(TextureFormatTest, EveryDepthFormatMakesAWorkingDepthSurface)
{
    const D3DFORMAT formats[] = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D24X4S4, D3DFMT_D15S1};
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    for (D3DFORMAT format : formats) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        ComPtr<IDirect3DTexture9> texture;
        EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, format, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(), nullptr),
                  D3DERR_INVALIDCALL);
        ComPtr<IDirect3DSurface9> depth;
        ASSERT_EQ(device->CreateDepthStencilSurface(kWidth, kHeight, format, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                    depth.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        ASSERT_EQ(device->SetDepthStencilSurface(depth.Get()), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 0.5f, 0);
        ScreenQuad nearQuad = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFFFF0000);
        ScreenQuad farQuad = MakeScreenQuad(-0.5f, -0.5f, 63.5f, 47.5f, 0xFF0000FF);
        for (ScreenTexVertex& v : nearQuad.v) v.z = 0.25f;
        for (ScreenTexVertex& v : farQuad.v) v.z = 0.75f;
        device->SetTexture(0, nullptr);
        ASSERT_EQ(DrawQuad(device.Get(), farQuad), D3D_OK); // behind the cleared depth
        EXPECT_EQ(Hex(ReadBack().At(32, 24)), "FF000000");
        ASSERT_EQ(DrawQuad(device.Get(), nearQuad), D3D_OK);
        ASSERT_EQ(DrawQuad(device.Get(), farQuad), D3D_OK); // behind the near quad now
        EXPECT_EQ(Hex(ReadBack().At(32, 24)), "FFFF0000");
    }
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
