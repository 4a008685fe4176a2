// Texture helpers on the headless device: surface descriptions, premultiplied alpha and
// mip-mapped copies.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3dx9/textures/d3dx9_textures.h"
#include "player/render/render_device_fixture.h"
#include "player/render/render_target_chain.h"
#include "player/render/texture_utils.h"

namespace {

// Fixture helpers that fill and read back level 0 of a single-level managed texture through
// LockRect, so each test can set exact bytes and check them afterwards.
class TextureUtilsTest : public rendertest::RenderDeviceTest {
protected:
    // Writes rowBytes of source per row into a new one-level texture. If creation fails, the
    // EXPECT records the failure and a null pointer comes back, so callers that need the texture
    // assert on it.
    ComPtr<IDirect3DTexture9> TextureOf(D3DFORMAT format, UINT w, UINT h, const void* bytes, size_t rowBytes)
    {
        ComPtr<IDirect3DTexture9> texture;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        if (!texture) return texture;
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // DXT1 is laid out in rows of 4 x 4 blocks, so a height of 4 gives (4 + 3) / 4 = 1 row to
        // copy and a height of 5 gives 2.
        const UINT rows = (format == D3DFMT_DXT1) ? (h + 3) / 4 : h;
        for (UINT y = 0; y < rows; ++y) {
            // Pitch can be wider than rowBytes, so each row goes to its own pitch offset instead
            // of one copy of the whole buffer.
            std::memcpy(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch,
                        static_cast<const char*>(bytes) + y * rowBytes, rowBytes);
        }
        texture->UnlockRect(0);
        return texture;
    }

    // Reads rows back with the pitch padding removed, so the result can be compared byte for byte
    // with what TextureOf was given. For DXT1, rows counts block rows, as TextureOf does.
    std::vector<unsigned char> Bytes(IDirect3DTexture9* texture, size_t rowBytes, UINT rows)
    {
        std::vector<unsigned char> out(rowBytes * rows);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        for (UINT y = 0; y < rows; ++y) {
            std::memcpy(out.data() + y * rowBytes, static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch,
                        rowBytes);
        }
        texture->UnlockRect(0);
        return out;
    }
};

// The back-buffer description keeps the fixture's size while a 20 x 10 chain is the render target,
// and the target description follows what BeginDraw set.
TEST_F(TextureUtilsTest, DescriptionsOfTheBackBufferAndTheCurrentTarget)
{
    EXPECT_EQ(GetBackBufferDesc().Width, d3d9test::kWidth);
    EXPECT_EQ(GetBackBufferDesc().Height, d3d9test::kHeight);
    RenderTargetChain chain;
    ASSERT_TRUE(chain.Create(20, 10));
    chain.BeginDraw();
    EXPECT_EQ(GetRenderTargetDesc().Width, 20u);
    EXPECT_EQ(GetRenderTargetDesc().Height, 10u);
    EXPECT_EQ(GetBackBufferDesc().Width, d3d9test::kWidth);
    chain.EndDraw(false);

    // With no render device set, both descriptions come back zero-filled.
    SetRenderDevice(nullptr);  // no framework device either
    EXPECT_EQ(GetBackBufferDesc().Width, 0u);
    EXPECT_EQ(GetRenderTargetDesc().Height, 0u);
}

// One pixel's colour and alpha, then the three colour bytes expected after premultiplying. The
// alpha byte is expected to come through unchanged.
struct PremultiplyCase {
    unsigned char r, g, b, a;
    unsigned char r2, g2, b2;
};

TEST_F(TextureUtilsTest, PremultiplyScalesColourBytesByAlphaOver256)
{
    // Each expected byte is colour * alpha / 256 truncated. For example, 255 * 128 / 256 = 127.5
    // gives 127, 255 * 255 / 256 gives 254, 3 * 255 / 256 gives 2, and 99 * 64 / 256 = 24.75 gives
    // 24.
    const PremultiplyCase cases[] = {
        {255, 128, 0, 128, 127, 64, 0},      // the stored pictures' own rule
        {255, 255, 255, 255, 254, 254, 254}, // opaque colour drops by one
        {200, 100, 50, 0, 0, 0, 0},          // transparent becomes black
        {1, 2, 3, 255, 0, 1, 2},
        {100, 101, 99, 64, 25, 25, 24},
    };
    // All cases share one row, so the texture is n x 1 and a row holds 4 * n bytes.
    const UINT n = UINT(std::size(cases));
    // Sized up front: GCC 12 at -O3 takes growing inserts for writes past a fresh buffer.
    std::vector<unsigned char> bgra(4 * size_t(n));
    // An A8R8G8B8 pixel sits in memory as blue, green, red, alpha, so each case is written in that
    // byte order and read back the same way.
    for (UINT i = 0; i < n; ++i) {
        bgra[4 * i + 0] = cases[i].b;
        bgra[4 * i + 1] = cases[i].g;
        bgra[4 * i + 2] = cases[i].r;
        bgra[4 * i + 3] = cases[i].a;
    }
    ComPtr<IDirect3DTexture9> texture = TextureOf(D3DFMT_A8R8G8B8, n, 1, bgra.data(), bgra.size());
    ASSERT_TRUE(PremultiplyTextureAlpha(texture.Get()));
    std::vector<unsigned char> out = Bytes(texture.Get(), bgra.size(), 1);
    for (UINT i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[4 * i + 2], cases[i].r2);
        EXPECT_EQ(out[4 * i + 1], cases[i].g2);
        EXPECT_EQ(out[4 * i + 0], cases[i].b2);
        EXPECT_EQ(out[4 * i + 3], cases[i].a);
    }
}

// DXT1 counts as already premultiplied: the call succeeds and the block bytes are untouched.
// X8R8G8B8 has no alpha, so the call fails and leaves its bytes alone. A null texture also fails.
TEST_F(TextureUtilsTest, PremultiplyLeavesDxt1AsDoneAndRefusesOtherFormats)
{
    // One DXT1 block (8 bytes) covering a 4 x 4 texture.
    const unsigned char block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x1B, 0xE4, 0x1B, 0xE4};
    // A 4 x 4 DXT1 texture is exactly one 8-byte block, so one block row is copied.
    ComPtr<IDirect3DTexture9> dxt = TextureOf(D3DFMT_DXT1, 4, 4, block, sizeof block);
    ASSERT_TRUE(dxt);
    EXPECT_TRUE(PremultiplyTextureAlpha(dxt.Get()));
    std::vector<unsigned char> after = Bytes(dxt.Get(), sizeof block, 1);
    EXPECT_EQ(std::memcmp(after.data(), block, sizeof block), 0);

    // Two X8R8G8B8 pixels of 4 bytes each fill the single 8-byte row.
    const unsigned char xrgb[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    ComPtr<IDirect3DTexture9> x8 = TextureOf(D3DFMT_X8R8G8B8, 2, 1, xrgb, sizeof xrgb);
    EXPECT_FALSE(PremultiplyTextureAlpha(x8.Get()));
    after = Bytes(x8.Get(), sizeof xrgb, 1);
    EXPECT_EQ(std::memcmp(after.data(), xrgb, sizeof xrgb), 0);

    EXPECT_FALSE(PremultiplyTextureAlpha(nullptr));
}

// Copying the 8 x 8 source into a 16 x 16 texture gives a full chain of 16, 8, 4, 2 and 1, which
// is 5 levels. Passing D3DFMT_UNKNOWN keeps the source's A8R8G8B8 format, in the managed pool.
TEST_F(TextureUtilsTest, MipmappedCopyFillsEveryLevelFromTheSource)
{
    // 8 x 8: left half opaque white, right half opaque black.
    std::vector<D3DCOLOR> pixels(64);
    // i % 8 is the column, so columns 0 to 3 are white and columns 4 to 7 are black.
    for (UINT i = 0; i < 64; ++i) pixels[i] = (i % 8) < 4 ? 0xFFFFFFFF : 0xFF000000;
    // The TextureRef fields are the texture, its width and height, and the aspect.
    TextureRef source{TextureOf(D3DFMT_A8R8G8B8, 8, 8, pixels.data(), 32), 8, 8, 1.0f};

    ComPtr<IDirect3DTexture9> copy = CopyTextureIntoMipmapped(source, 16, 16, D3DFMT_UNKNOWN);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetLevelCount(), 5u);
    D3DSURFACE_DESC desc{};
    copy->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);

    for (UINT level = 0; level < 5; ++level) {
        SCOPED_TRACE(level);
        ComPtr<IDirect3DSurface9> surface;
        ASSERT_EQ(copy->GetSurfaceLevel(level, surface.ReleaseAndGetAddressOf()), D3D_OK);
        d3d9gl::Image image;
        ASSERT_EQ(d3d9gl::ReadSurface(surface.Get(), &image), D3D_OK);
        // Each level halves the width: level 2 is 16 >> 2 = 4 wide and level 4 is 1 wide.
        ASSERT_EQ(image.width, 16u >> level);
        // Levels at least 4 wide still have pure edges within 2 per channel. At 2 wide the two
        // halves are averaged toward each other, so only bright-versus-dark is checked, plus full
        // alpha on the right texel.
        if (image.width >= 4) {
            EXPECT_TRUE(d3d9test::Near(image.At(0, 0), 0xFFFFFFFF, 2)) << d3d9test::Hex(image.At(0, 0));
            EXPECT_TRUE(d3d9test::Near(image.At(image.width - 1, 0), 0xFF000000, 2));
        } else if (image.width == 2) {
            // & 0xFF keeps the lowest byte of the D3DCOLOR, its blue channel, which tells white
            // from black here.
            EXPECT_GT(image.At(0, 0) & 0xFF, 0xB0u) << d3d9test::Hex(image.At(0, 0));
            EXPECT_LT(image.At(1, 0) & 0xFF, 0x50u) << d3d9test::Hex(image.At(1, 0));
            EXPECT_EQ(image.At(1, 0) >> 24, 0xFFu);
        } else {
            // The picture's mean, not the transparent black of a level left unfilled.
            EXPECT_TRUE(d3d9test::Near(image.At(0, 0), 0xFF808080, 40)) << d3d9test::Hex(image.At(0, 0));
        }
    }
}

// A null source gives no copy. StoreMipmappedTextureCopy replaces picture.texture with a 256 x 256
// copy but leaves the picture's recorded 640 x 480 size and 0.75 aspect alone. The solid colour
// reads back unchanged at (100, 100).
TEST_F(TextureUtilsTest, MipmappedCopyOfNothingIsEmptyAndTheStoredCopyKeepsThePictureSize)
{
    EXPECT_FALSE(CopyTextureIntoMipmapped(TextureRef{}, 16, 16, D3DFMT_A8R8G8B8));

    TextureRef picture{nullptr, 640, 480, 0.75f};
    TextureRef source{SolidTexture(4, 4, 0xFF336699), 4, 4, 1.0f};
    StoreMipmappedTextureCopy(picture, source, 1);
    ASSERT_TRUE(picture.texture);
    D3DSURFACE_DESC desc{};
    picture.texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 256u);
    EXPECT_EQ(desc.Height, 256u);
    EXPECT_EQ(picture.width, 640u);
    EXPECT_EQ(picture.height, 480u);
    EXPECT_EQ(picture.aspect, 0.75f);
    EXPECT_EQ(PixelOf(picture.texture.Get(), 100, 100), 0xFF336699u);
}

} // namespace
