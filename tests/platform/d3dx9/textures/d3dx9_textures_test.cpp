/*
 * Checks the texture loading and creation functions against a live device fixture. Picture files
 * are built in memory (PNG, DDS, TGA). Each result is inspected by locking a level and reading it
 * back as 0xAARRGGBB words. D3dxTextureTest wraps the common calls: FromMemory loads bytes with
 * the chosen filter, format and level count, and Pixels copies a level out. The tests cover
 * padding to power-of-two sizes, and check filtered scaling byte for byte against the decoder's
 * own Resample. They also cover format choice, mip chains, error results, path-based loading,
 * default creation, surface-to-surface copies including render targets, and normal map
 * computation.
 */
#include "platform/d3dx9/textures/d3dx9_textures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3dx9/image/image_scale.h"
#include "platform/d3dx9/image/image_decode.h"
#include "platform/d3dx9/textures/test_images.h"
#include "platform/win32/text_encoding.h"
#include "test_support/unique_temp_folder.h"

namespace {

using test_images::Bytes;

// The fixture supplies `device`. Each helper reports failures through EXPECT so that a test can go
// on after a bad call.
class D3dxTextureTest : public d3d9test::DeviceTest {
protected:
    // Level `level` of a lockable texture as 0xAARRGGBB words (A8R8G8B8 or X8R8G8B8).
    std::vector<std::uint32_t> Pixels(IDirect3DTexture9* texture, UINT level = 0)
    {
        // The level's size comes from its description. Each row copies Width * 4 bytes, so only
        // 32-bit formats can be read this way.
        D3DSURFACE_DESC desc;
        EXPECT_EQ(D3D_OK, texture->GetLevelDesc(level, &desc));
        D3DLOCKED_RECT locked;
        EXPECT_EQ(D3D_OK, texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY));
        std::vector<std::uint32_t> out(size_t(desc.Width) * desc.Height);
        // The rows are copied one at a time because the lock's Pitch may be larger than Width * 4.
        // The output is packed at the texture's width.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&out[size_t(y) * desc.Width], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        size_t(desc.Width) * 4);
        // The lock is released before returning, so the same level can be locked again, for
        // example when level 7 is read twice in FormatsAndMipChains.
        texture->UnlockRect(level);
        return out;
    }

    ComPtr<IDirect3DTexture9> FromMemory(const Bytes& file, DWORD filter, D3DXIMAGE_INFO* info = nullptr,
                                         D3DFORMAT format = D3DFMT_UNKNOWN, UINT levels = 1,
                                         HRESULT expected = D3D_OK)
    {
        ComPtr<IDirect3DTexture9> texture;
        // D3DX_DEFAULT for width and height lets the file's own size decide the texture's size.
        // The mip filter is fixed at NONE and there is no colour key. ReleaseAndGetAddressOf drops
        // any previous texture first.
        EXPECT_EQ(expected, D3DXCreateTextureFromFileInMemoryEx(
                                device.Get(), file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT, levels, 0,
                                format, D3DPOOL_MANAGED, filter, D3DX_FILTER_NONE, 0, info, nullptr,
                                texture.ReleaseAndGetAddressOf()));
        return texture;
    }
};

// Only alpha is cast before shifting. The uint8 fields are promoted to int, and 0xFF << 24 does
// not fit a signed int.
std::uint32_t Argb(test_images::Rgba p) { return (std::uint32_t(p.a) << 24) | (p.r << 16) | (p.g << 8) | p.b; }

TEST_F(D3dxTextureTest, PngWithFilterNoneLandsUnscaledInThePowerOfTwoTexture)
{
    D3DXIMAGE_INFO info;
    // With filter NONE the 100 x 50 picture is not stretched. The texture rounds up to 128 x 64,
    // while info still reports the file's 100 x 50.
    auto texture = FromMemory(test_images::Png(100, 50, true), D3DX_FILTER_NONE, &info);
    ASSERT_TRUE(texture);
    EXPECT_EQ(100u, info.Width);
    EXPECT_EQ(50u, info.Height);
    EXPECT_EQ(D3DXIFF_PNG, info.ImageFileFormat);
    EXPECT_EQ(D3DFMT_A8R8G8B8, info.Format);
    EXPECT_EQ(1u, texture->GetLevelCount());
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
    EXPECT_EQ(128u, desc.Width);
    EXPECT_EQ(64u, desc.Height);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    auto px = Pixels(texture.Get());
    // The samples are taken at the picture's edges and middle. They are indexed y * 128 + x
    // because Pixels packs rows at the texture's width, not the picture's.
    for (UINT y : {0u, 1u, 25u, 49u}) {
        for (UINT x : {0u, 1u, 50u, 99u})
            EXPECT_EQ(d3d9test::Hex(Argb(test_images::Pattern(x, y))), d3d9test::Hex(px[y * 128 + x])) << x << "," << y;
    }
    // Texels past the picture are zero. x = 100 is the first column to the right of it.
    EXPECT_EQ(0u, px[0 * 128 + 100]);  // right of the picture: transparent black
    EXPECT_EQ(0u, px[50 * 128 + 0]);   // below it
    EXPECT_EQ(0u, px[63 * 128 + 127]);
}

TEST_F(D3dxTextureTest, TriangleFilterScalesTheImageOverTheWholeTexture)
{
    D3DXIMAGE_INFO info;
    // The PNG has no alpha, so the file is reported as X8R8G8B8.
    auto texture = FromMemory(test_images::Png(100, 50, false), D3DX_FILTER_TRIANGLE, &info);
    ASSERT_TRUE(texture);
    EXPECT_EQ(D3DFMT_X8R8G8B8, info.Format);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
    EXPECT_EQ(128u, desc.Width);
    EXPECT_EQ(D3DFMT_X8R8G8B8, desc.Format);  // 24-bit pictures take X8R8G8B8
    auto px = Pixels(texture.Get());
    // The picture's corners reach the texture's corners.
    EXPECT_TRUE(d3d9test::Near(px[0], Argb(test_images::Pattern(0, 0)) | 0xFF000000u, 3, false));
    // Texel (127, 63) holds picture pixel (99, 49), within 3. This shows the triangle filter
    // stretches the picture over the whole texture instead of padding it.
    EXPECT_TRUE(d3d9test::Near(px[63 * 128 + 127], Argb(test_images::Pattern(99, 49)), 3, false))
        << d3d9test::Hex(px[63 * 128 + 127]);
    EXPECT_NE(0u, px[63 * 128 + 127] >> 24);
}

TEST_F(D3dxTextureTest, FormatsAndMipChains)
{
    // A DXT1 file keeps its format; a PNG asked for DXT1 is compressed into it.
    const Bytes dxt1 = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};  // solid red block
    // A single 8-byte DXT1 block. Both 16-bit endpoints are 0xF800 (red in R5G6B5, little-endian)
    // and every index is zero.
    auto fromDds = FromMemory(test_images::Dds(4, 4, 0x4, D3DFMT_DXT1, 0, 0, 0, 0, 0, dxt1), D3DX_FILTER_NONE);
    ASSERT_TRUE(fromDds);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, fromDds->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DFMT_DXT1, desc.Format);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, fromDds->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    // Only the two endpoints are compared. Matching them shows the block was copied as stored, not
    // decoded and encoded again.
    EXPECT_EQ(0, std::memcmp(locked.pBits, dxt1.data(), 4));
    fromDds->UnlockRect(0);

    auto png = FromMemory(test_images::Png(4, 4, false), D3DX_FILTER_NONE, nullptr, D3DFMT_DXT1);
    ASSERT_TRUE(png);
    ASSERT_EQ(D3D_OK, png->GetLevelDesc(0, &desc));
    EXPECT_EQ(D3DFMT_DXT1, desc.Format);

    // A full chain: 100 x 50 -> 128 x 64 and seven levels below it, the last one the mean.
    D3DXIMAGE_INFO info;
    // A solid picture keeps its colour at every level whatever the filter: 200, 100, 50 is 0xC8,
    // 0x64, 0x32. With D3DX_DEFAULT levels, 128 x 64 halves down to 1 x 1, which makes eight
    // levels.
    auto chain = FromMemory(test_images::Png(100, 50, true, [](std::uint32_t, std::uint32_t) {
                                return test_images::Rgba{200, 100, 50, 255};
                            }),
                            D3DX_FILTER_TRIANGLE, &info, D3DFMT_UNKNOWN, D3DX_DEFAULT);
    ASSERT_TRUE(chain);
    ASSERT_EQ(8u, chain->GetLevelCount());
    ASSERT_EQ(D3D_OK, chain->GetLevelDesc(7, &desc));
    EXPECT_EQ(1u, desc.Width);
    EXPECT_EQ(1u, desc.Height);
    EXPECT_TRUE(d3d9test::Near(Pixels(chain.Get(), 7)[0], 0xFFC86432u, 1)) << d3d9test::Hex(Pixels(chain.Get(), 7)[0]);
}

TEST_F(D3dxTextureTest, ScaledPicturesHoldExactlyTheScaledPixels)
{
    // The one-level A8R8G8B8 texture takes the scaled rows straight into its level; the other
    // formats and chains go through a scaled picture. Both hold what scaling the decoded
    // picture gives, byte for byte.
    struct Case {
        const char* name;
        std::uint32_t w, h;
        DWORD filter;
        D3DFORMAT format;
        UINT levels;
    };
    const Case cases[] = {
        {"triangle, up both ways", 100, 50, D3DX_FILTER_TRIANGLE, D3DFMT_UNKNOWN, 1},
        {"point, up both ways", 100, 50, D3DX_FILTER_POINT, D3DFMT_UNKNOWN, 1},
        {"triangle, width already a power of two", 64, 40, D3DX_FILTER_TRIANGLE, D3DFMT_UNKNOWN, 1},
        {"large enough to scale in bands", 700, 600, D3DX_FILTER_TRIANGLE, D3DFMT_UNKNOWN, 1},
        {"without alpha", 100, 50, D3DX_FILTER_TRIANGLE, D3DFMT_X8R8G8B8, 1},
        {"with a chain below", 100, 50, D3DX_FILTER_TRIANGLE, D3DFMT_UNKNOWN, 2},
    };
    for (const Case& c : cases) {
        const Bytes png = test_images::Png(c.w, c.h, true);
        d3dx_image::ImageInfo info;
        d3dx_image::Bitmap decoded;
        ASSERT_TRUE(d3dx_image::DecodeImage(png.data(), png.size(), info, decoded)) << c.name;
        // Worked sizes: 100 x 50 gives 128 x 64, 700 x 600 gives 1024 x 1024, and 64 x 40 gives 64
        // x 64.
        const std::uint32_t w = d3dx_image::RoundUpToPowerOfTwo(c.w), h = d3dx_image::RoundUpToPowerOfTwo(c.h);
        // Only the low byte of the D3DX filter value is handed to Resample.
        const d3dx_image::Bitmap scaled = d3dx_image::Resample(decoded, w, h, c.filter & 0xFF);
        auto texture = FromMemory(png, c.filter, nullptr, c.format, c.levels);
        ASSERT_TRUE(texture) << c.name;
        const std::vector<std::uint32_t> got = Pixels(texture.Get());
        ASSERT_EQ(got.size(), std::size_t(w) * h) << c.name;
        int differing = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            std::uint32_t expected;
            // The BGRA bytes are read as one native word. On a little-endian host that word is
            // 0xAARRGGBB, like the words Pixels returns.
            std::memcpy(&expected, scaled.pixels.data() + i * 4, 4);
            // The texture read back from the X8R8G8B8 case has opaque alpha, while the scaled
            // picture keeps the PNG's alpha.
            if (c.format == D3DFMT_X8R8G8B8) expected |= 0xFF000000u;
            // Mismatches are counted, not reported one by one, so a bad 1024 x 1024 case gives one
            // failure rather than a million.
            differing += got[i] != expected;
        }
        EXPECT_EQ(0, differing) << c.name;
    }
}

TEST_F(D3dxTextureTest, BadImagesFailWithAnErrorAndNoTexture)
{
    const Bytes png8 = test_images::Png(8, 8, true);
    // The cases are eight bytes with no known signature, and a valid PNG cut short at 40 bytes.
    const Bytes cases[] = {Bytes{1, 2, 3, 4, 5, 6, 7, 8}, Bytes(png8.begin(), png8.begin() + 40)};
    for (const Bytes& bytes : cases) {
        // The pointer starts as a non-null value that must never be dereferenced. The nullptr
        // check below then shows the failing call writes null into it rather than leaving it as it
        // was.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
        EXPECT_EQ(D3DXERR_INVALIDDATA,
                  D3DXCreateTextureFromFileInMemoryEx(device.Get(), bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture));
        EXPECT_EQ(nullptr, texture);
        D3DXIMAGE_INFO info;
        EXPECT_EQ(D3DXERR_INVALIDDATA, D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info));
    }
    IDirect3DTexture9* texture = nullptr;
    // Null data is rejected as INVALIDCALL, not INVALIDDATA, even though a size is given.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileInMemory(device.Get(), nullptr, 10, &texture));
    const Bytes png = test_images::Png(2, 2, true);
    // The PNG here is valid, so this failure comes from the other arguments.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXCreateTextureFromFileInMemoryEx(device.Get(), png.data(), UINT(png.size()), 0, 0,
                                                                      1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 0x77,
                                                                      D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture));
}

TEST_F(D3dxTextureTest, FileVariantsReadThePathAndInfo)
{
    const UniqueTempFolder folder("morvelin_d3dx_texture");
    const auto path = folder / "texture.tga";
    {
        Bytes tga = test_images::Tga32(3, 5);
        // The stream is a temporary. It is closed, flushing the bytes, at the end of this
        // statement, before anything reads the file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tga.data()), std::streamsize(tga.size()));
    }
    // The W functions take UTF-16 paths, converted here from the path's UTF-8 string.
    const std::u16string wide = Utf8ToUtf16(path.string());
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3D_OK, D3DXGetImageInfoFromFileW(wide.c_str(), &info));
    EXPECT_EQ(3u, info.Width);
    EXPECT_EQ(D3DXIFF_TGA, info.ImageFileFormat);
    ComPtr<IDirect3DTexture9> texture;
    // The plain call uses defaults. The 3 x 5 picture becomes 4 x 8, and halving 8 to 1 gives the
    // four levels checked below.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileW(device.Get(), wide.c_str(), texture.ReleaseAndGetAddressOf()));
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
    EXPECT_EQ(4u, desc.Width);
    EXPECT_EQ(8u, desc.Height);
    EXPECT_EQ(4u, texture->GetLevelCount());  // the default is a full chain
    std::filesystem::remove(path);
    // ReleaseAndGetAddressOf has already released the earlier texture. The EXPECT_FALSE therefore
    // shows that the failed load leaves the pointer null.
    EXPECT_NE(D3D_OK, D3DXCreateTextureFromFileW(device.Get(), wide.c_str(), texture.ReleaseAndGetAddressOf()));
    EXPECT_FALSE(texture);
}

TEST_F(D3dxTextureTest, CreateTextureDefaults)
{
    ComPtr<IDirect3DTexture9> texture;
    // A width of 0 and a height of D3DX_DEFAULT both resolve to 256. UNKNOWN resolves to A8R8G8B8,
    // and levels 0 gives the full chain 256 down to 1, which is nine levels.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 0, D3DX_DEFAULT, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                        texture.ReleaseAndGetAddressOf()));
    D3DSURFACE_DESC desc;
    ASSERT_EQ(D3D_OK, texture->GetLevelDesc(0, &desc));
    EXPECT_EQ(256u, desc.Width);
    EXPECT_EQ(256u, desc.Height);
    EXPECT_EQ(D3DFMT_A8R8G8B8, desc.Format);
    EXPECT_EQ(9u, texture->GetLevelCount());
    // Here D3DX_DEFAULT is passed as the level count.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 60, 30, D3DX_DEFAULT, 0, D3DFMT_V8U8, D3DPOOL_MANAGED,
                                        texture.ReleaseAndGetAddressOf()));
    EXPECT_EQ(6u, texture->GetLevelCount());
}

// Fills level 0 of a lockable A8R8G8B8 texture with fill(x, y).
template <class Fill>
void FillArgb(IDirect3DTexture9* texture, UINT w, UINT h, Fill fill)
{
    D3DLOCKED_RECT locked;
    // Flags 0 means a writable lock. An ASSERT failure here returns from this helper only.
    ASSERT_EQ(D3D_OK, texture->LockRect(0, &locked, nullptr, 0));
    for (UINT y = 0; y < h; ++y) {
        // Rows are stepped by Pitch, not w * 4.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < w; ++x) row[x] = fill(x, y);
    }
    texture->UnlockRect(0);
}

TEST_F(D3dxTextureTest, LoadSurfaceConvertsAndScales)
{
    ComPtr<IDirect3DTexture9> source, bump;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        source.ReleaseAndGetAddressOf()));
    // An unsigned normal map: left half tilted to +u, right half flat.
    FillArgb(source.Get(), 4, 4, [](UINT x, UINT) { return x < 2 ? 0xFFFF80FFu : 0xFF8080FFu; });
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 2, 2, 1, 0, D3DFMT_V8U8, D3DPOOL_MANAGED,
                                        bump.ReleaseAndGetAddressOf()));
    ComPtr<IDirect3DSurface9> from, to;
    ASSERT_EQ(D3D_OK, source->GetSurfaceLevel(0, from.ReleaseAndGetAddressOf()));
    ASSERT_EQ(D3D_OK, bump->GetSurfaceLevel(0, to.ReleaseAndGetAddressOf()));
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromSurface(to.Get(), nullptr, nullptr, from.Get(), nullptr, nullptr,
                                                 D3DX_FILTER_TRIANGLE, 0));
    D3DLOCKED_RECT locked;
    ASSERT_EQ(D3D_OK, bump->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    const auto* uv = static_cast<const std::int8_t*>(locked.pBits);
    // The triangle filter blends some of the flat half into each output texel. That is why the
    // left texel falls short of 127 and the right one sits a little above 0.
    EXPECT_NEAR(110, uv[0], 12);  // left: u strongly positive after the 2:1 reduction
    EXPECT_EQ(0, uv[1]);
    EXPECT_NEAR(15, uv[2], 16);  // right: nearly flat
    EXPECT_EQ(0, uv[3]);
    bump->UnlockRect(0);
}

TEST_F(D3dxTextureTest, LoadSurfaceReadsAndWritesRenderTargets)
{
    ComPtr<IDirect3DTexture9> target, copy, back;
    ASSERT_EQ(D3D_OK, device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                            target.ReleaseAndGetAddressOf(), nullptr));
    ComPtr<IDirect3DSurface9> targetSurface, saved;
    ASSERT_EQ(D3D_OK, target->GetSurfaceLevel(0, targetSurface.ReleaseAndGetAddressOf()));
    ASSERT_EQ(D3D_OK, device->GetRenderTarget(0, saved.ReleaseAndGetAddressOf()));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, targetSurface.Get()));
    ASSERT_EQ(D3D_OK, device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204080u, 1.0f, 0));
    ASSERT_EQ(D3D_OK, device->SetRenderTarget(0, saved.Get()));

    // Render target -> managed texture with a full chain (the bump-map path).
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 16, 16, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        copy.ReleaseAndGetAddressOf()));
    ComPtr<IDirect3DSurface9> copySurface;
    ASSERT_EQ(D3D_OK, copy->GetSurfaceLevel(0, copySurface.ReleaseAndGetAddressOf()));
    // Enlarging a solid 8 x 8 target to 16 x 16 keeps its colour exactly, so the far corner (15,
    // 15) must match the clear colour.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromSurface(copySurface.Get(), nullptr, nullptr, targetSurface.Get(), nullptr,
                                                 nullptr, D3DX_FILTER_TRIANGLE, 0));
    EXPECT_EQ(d3d9test::Hex(0xFF204080u), d3d9test::Hex(Pixels(copy.Get())[15 * 16 + 15]));

    // Managed texture -> render target: a top half and a bottom half that stay where they are.
    ComPtr<IDirect3DTexture9> halves;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        halves.ReleaseAndGetAddressOf()));
    // Rows 0 to 3 are red and rows 4 to 7 are blue.
    FillArgb(halves.Get(), 8, 8, [](UINT, UINT y) { return y < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    ComPtr<IDirect3DSurface9> halvesSurface;
    ASSERT_EQ(D3D_OK, halves->GetSurfaceLevel(0, halvesSurface.ReleaseAndGetAddressOf()));
    // With the same size and no filter, rows map one to one. Red at the top and blue at the bottom
    // shows the copy into the render target is not flipped vertically.
    ASSERT_EQ(D3D_OK, D3DXLoadSurfaceFromSurface(targetSurface.Get(), nullptr, nullptr, halvesSurface.Get(), nullptr,
                                                 nullptr, D3DX_FILTER_NONE, 0));
    d3d9gl::Image image = ReadTarget(target.Get());
    EXPECT_EQ(d3d9test::Hex(0xFFFF0000u), d3d9test::Hex(image.At(3, 0)));
    EXPECT_EQ(d3d9test::Hex(0xFF0000FFu), d3d9test::Hex(image.At(3, 7)));
}

TEST_F(D3dxTextureTest, ComputeNormalMapFromTheRedChannel)
{
    ComPtr<IDirect3DTexture9> heights, normals;
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        heights.ReleaseAndGetAddressOf()));
    // Red rises 16 a pixel to the right; green and blue would say otherwise and must be ignored.
    FillArgb(heights.Get(), 8, 4, [](UINT x, UINT y) { return 0xFF000000u | ((16 * x) << 16) | (y * 60 << 8) | 0x33; });
    // A level count of 0 gives the normals texture a full chain, though only level 0 is checked.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(device.Get(), 8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        normals.ReleaseAndGetAddressOf()));
    // At x = 3 the neighbours' red values are 32 and 64. That difference of 32/255, times the
    // amplitude 255/32, is a slope of exactly 1.
    ASSERT_EQ(D3D_OK, D3DXComputeNormalMap(normals.Get(), heights.Get(), nullptr, 0, D3DX_CHANNEL_RED, 255.0f / 32.0f));
    // Central difference -1 in x: n = (-1, 0, 1) / sqrt(2) stored as (n + 1) / 2.
    EXPECT_EQ(d3d9test::Hex(0xFF2580DAu), d3d9test::Hex(Pixels(normals.Get())[1 * 8 + 3]));
    // A null source texture is rejected with INVALIDCALL.
    EXPECT_EQ(D3DERR_INVALIDCALL, D3DXComputeNormalMap(normals.Get(), nullptr, nullptr, 0, D3DX_CHANNEL_RED, 1.0f));
}

}  // namespace
