/*
 * Exercises the image decoder and pixel converters without a device. It calls ReadImageInfo and
 * DecodeImage on PNG, BMP, TGA and DDS files built in memory. Each file decodes to a Bitmap of B,
 * G, R, A bytes per pixel, read back through At. The remaining tests push one pixel through
 * RowFromBgra and RowToBgra for each format, and check which texture format TextureFormatFor picks
 * for each file format. The last one round-trips a flat picture through DXT block encoding with
 * FromBitmap and ToBitmap.
 */
#include "platform/d3dx9/image/image_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/d3dx9/image/pixel_convert.h"
#include "platform/d3dx9/textures/test_images.h"

namespace {

using namespace d3dx_image;
using test_images::Bytes;

// B, G, R, A of bitmap pixel (x, y).
std::array<int, 4> At(const Bitmap& b, std::uint32_t x, std::uint32_t y)
{
    // Row(y) points at row y, and each pixel takes four bytes.
    const std::uint8_t* p = b.Row(y) + std::size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageDecode, LosslessFilesDecodeToTheirPixelsAndReportTheirFormat)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t fileFormat;
        std::uint32_t format;
        bool alpha;  // otherwise the decoded alpha is opaque
    };
    // A PNG without alpha reports X8R8G8B8, while a 24-bit BMP reports R8G8B8.
    const Case cases[] = {
        {"png rgba", test_images::Png(5, 3, true), iff::Png, fmt::A8R8G8B8, true},
        {"png rgb", test_images::Png(5, 3, false), iff::Png, fmt::X8R8G8B8, false},
        {"bmp 24", test_images::Bmp24(5, 3), iff::Bmp, fmt::R8G8B8, false},
        {"tga 32", test_images::Tga32(5, 3), iff::Tga, fmt::A8R8G8B8, true},
    };
    for (const auto& c : cases) {
        ImageInfo info;
        ASSERT_TRUE(ReadImageInfo(c.bytes.data(), c.bytes.size(), info)) << c.name;
        EXPECT_EQ(5u, info.width) << c.name;
        EXPECT_EQ(3u, info.height) << c.name;
        EXPECT_EQ(1u, info.depth) << c.name;
        EXPECT_EQ(1u, info.mipLevels) << c.name;
        EXPECT_EQ(c.format, info.format) << c.name;
        EXPECT_EQ(c.fileFormat, info.fileFormat) << c.name;
        EXPECT_EQ(rtype::Texture, info.resourceType) << c.name;

        Bitmap bitmap;
        ASSERT_TRUE(DecodeImage(c.bytes.data(), c.bytes.size(), info, bitmap)) << c.name;
        ASSERT_EQ(5u, bitmap.width);
        ASSERT_EQ(3u, bitmap.height);
        for (std::uint32_t y = 0; y < 3; ++y) {
            for (std::uint32_t x = 0; x < 5; ++x) {
                auto p = test_images::Pattern(x, y);
                // Files with no alpha channel decode with alpha 255.
                std::array<int, 4> expected = {p.b, p.g, p.r, c.alpha ? p.a : 255};
                EXPECT_EQ(expected, At(bitmap, x, y)) << c.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageDecode, DdsPlainAndBlockFormats)
{
    // These are two 32-bit pixels, stored in memory as B, G, R, A.
    const Bytes bgra = {10, 20, 30, 40, 50, 60, 70, 80};
    // DXT1, four-colour mode: red, blue, 2/3 red + 1/3 blue, 1/3 red + 2/3 blue.
    const Bytes dxt1 = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    // DXT1, three-colour mode (c0 <= c1): index 2 the midpoint, index 3 transparent black.
    const Bytes dxt1Clear = {0x1F, 0x00, 0x00, 0xF8, 0xE0, 0, 0, 0};
    // DXT3: explicit alpha 15 and 8 on the first two pixels, white colour half.
    const Bytes dxt3 = {0x8F, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // DXT5: alphas 255 / 0 with six steps between; indices 0, 1, 2 on the first pixels.
    const Bytes dxt5 = {255, 0, 0x88, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t format;
        std::array<int, 4> first, second;
    };
    // The same bytes decode differently by mask. With the red and blue masks swapped the case is
    // A8B8G8R8, so the first pixel reads back as {30, 20, 10, 40}. For R5G6B5, the bytes 0x00,
    // 0xF8 give 0xF800 (red) and 0xE0, 0x07 give 0x07E0 (green).
    const Case cases[] = {
        {"A8R8G8B8", test_images::Dds(2, 1, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, bgra), fmt::A8R8G8B8,
         {10, 20, 30, 40}, {50, 60, 70, 80}},
        {"X8R8G8B8", test_images::Dds(2, 1, 0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0, bgra), fmt::X8R8G8B8,
         {10, 20, 30, 255}, {50, 60, 70, 255}},
        {"A8B8G8R8", test_images::Dds(2, 1, 0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, bgra), fmt::A8B8G8R8,
         {30, 20, 10, 40}, {70, 60, 50, 80}},
        {"R8G8B8", test_images::Dds(2, 1, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0, Bytes(bgra.begin(), bgra.begin() + 6)),
         fmt::R8G8B8, {10, 20, 30, 255}, {40, 50, 60, 255}},
        {"L8", test_images::Dds(2, 1, 0x20000, 0, 8, 0xFF, 0, 0, 0, Bytes{7, 9}), fmt::L8, {7, 7, 7, 255}, {9, 9, 9, 255}},
        {"A8", test_images::Dds(2, 1, 0x2, 0, 8, 0, 0, 0, 0xFF, Bytes{7, 9}), fmt::A8, {0, 0, 0, 7}, {0, 0, 0, 9}},
        {"R5G6B5", test_images::Dds(2, 1, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0, Bytes{0x00, 0xF8, 0xE0, 0x07}),
         fmt::R5G6B5, {0, 0, 255, 255}, {0, 255, 0, 255}},
        {"DXT1", test_images::Dds(4, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxt1), fmt::DXT1, {0, 0, 255, 255},
         {255, 0, 0, 255}},
        {"DXT1 three colours", test_images::Dds(4, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxt1Clear), fmt::DXT1,
         {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"DXT3", test_images::Dds(4, 4, 0x4, fmt::DXT3, 0, 0, 0, 0, 0, dxt3), fmt::DXT3, {255, 255, 255, 255},
         {255, 255, 255, 136}},
        {"DXT5", test_images::Dds(4, 4, 0x4, fmt::DXT5, 0, 0, 0, 0, 0, dxt5), fmt::DXT5, {255, 255, 255, 255},
         {255, 255, 255, 0}},
    };
    for (const auto& c : cases) {
        ImageInfo info;
        Bitmap bitmap;
        ASSERT_TRUE(DecodeImage(c.file.data(), c.file.size(), info, bitmap)) << c.name;
        EXPECT_EQ(c.format, info.format) << c.name;
        EXPECT_EQ(iff::Dds, info.fileFormat) << c.name;
        EXPECT_EQ(c.first, At(bitmap, 0, 0)) << c.name;
        EXPECT_EQ(c.second, At(bitmap, 1, 0)) << c.name;
    }

    // The interpolated entries of the block palettes.
    ImageInfo info;
    Bitmap b;
    Bytes f = test_images::Dds(4, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxt1);
    ASSERT_TRUE(DecodeImage(f.data(), f.size(), info, b));
    // Endpoints 0xF800 (red) and 0x001F (blue) with index byte 0xE4 give pixel indices 0, 1, 2, 3.
    // Index 2 is 2/3 red: 170 red and 85 blue.
    EXPECT_EQ((std::array<int, 4>{85, 0, 170, 255}), At(b, 2, 0));
    EXPECT_EQ((std::array<int, 4>{170, 0, 85, 255}), At(b, 3, 0));
    f = test_images::Dds(4, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxt1Clear);
    ASSERT_TRUE(DecodeImage(f.data(), f.size(), info, b));
    // Here the endpoints are swapped, so c0 is at most c1. Index byte 0xE0 gives indices 0, 0, 2,
    // 3: blue, blue, the midpoint 127, and transparent black.
    EXPECT_EQ((std::array<int, 4>{127, 0, 127, 255}), At(b, 2, 0));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), At(b, 3, 0));
    f = test_images::Dds(4, 4, 0x4, fmt::DXT5, 0, 0, 0, 0, 0, dxt5);
    ASSERT_TRUE(DecodeImage(f.data(), f.size(), info, b));
    // The alpha indices start from 0x88: 0, 1, 2. Index 2 is 6/7 of 255, 218.6, stored as 218. In
    // the DXT3 case the nibbles of 0x8F give 15 and 8, which scale by 17 to 255 and 136.
    EXPECT_EQ(218, At(b, 2, 0)[3]);
}

TEST(ImageDecode, DdsMipCountIsReportedAndBounded)
{
    // 128 bytes covers a three-level chain of 4 x 4, 2 x 2 and 1 x 1 at four bytes a pixel, which
    // needs 84 bytes.
    Bytes payload(4 * 4 * 4 * 2, 0);
    ImageInfo info;
    Bytes three = test_images::Dds(4, 4, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, payload, 3);
    ASSERT_TRUE(ReadImageInfo(three.data(), three.size(), info));
    EXPECT_EQ(3u, info.mipLevels);
    // The header claims four billion levels. The count reported is capped at what halving 4 x 4
    // allows.
    Bytes absurd = test_images::Dds(4, 4, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, payload, 4000000000u);
    ASSERT_TRUE(ReadImageInfo(absurd.data(), absurd.size(), info));
    EXPECT_EQ(3u, info.mipLevels);  // 4x4 holds at most three levels
}

TEST(PixelConvert, RowsRoundTripThroughEachFormat)
{
    const std::uint8_t pixel[4] = {0x30, 0x80, 0xF0, 0x60};  // B, G, R, A
    struct Case {
        std::uint32_t format;
        Bytes stored;
        std::array<int, 4> back;
    };
    // For V8U8, red 0xF0 maps to (240/255 * 2 - 1) * 127 = 112 = 0x70, and green 0x80 maps to 0.
    // On the way back blue and alpha become 0xFF.
    const Case cases[] = {
        {fmt::A8R8G8B8, {0x30, 0x80, 0xF0, 0x60}, {0x30, 0x80, 0xF0, 0x60}},
        {fmt::X8R8G8B8, {0x30, 0x80, 0xF0, 0xFF}, {0x30, 0x80, 0xF0, 0xFF}},
        {fmt::R8G8B8, {0x30, 0x80, 0xF0}, {0x30, 0x80, 0xF0, 0xFF}},
        {fmt::A8, {0x60}, {0, 0, 0, 0x60}},
        {fmt::A8B8G8R8, {0xF0, 0x80, 0x30, 0x60}, {0x30, 0x80, 0xF0, 0x60}},
        // Unsigned [0, 1] becomes signed [-1, 1]: u from red, v from green.
        {fmt::V8U8, {0x70, 0x00}, {0xFF, 0x80, 0xF0, 0xFF}},
        {fmt::V16U16, {0xF0, 0x70, 0x80, 0x00}, {0xFF, 0x80, 0xF0, 0xFF}},
    };
    for (const auto& c : cases) {
        Bytes stored(BytesPerPixel(c.format));
        ASSERT_TRUE(RowFromBgra(pixel, 1, c.format, stored.data())) << c.format;
        EXPECT_EQ(c.stored, stored) << c.format;
        std::uint8_t back[4];
        ASSERT_TRUE(RowToBgra(stored.data(), c.format, 1, back)) << c.format;
        EXPECT_EQ(c.back, (std::array<int, 4>{back[0], back[1], back[2], back[3]})) << c.format;
    }

    // The extremes of the signed range.
    const std::uint8_t ends[8] = {0, 0, 0, 255, 0, 255, 255, 255};
    std::uint8_t v8u8[4];
    RowFromBgra(ends, 2, fmt::V8U8, v8u8);
    // 0 maps to -127 (0x81), not -128, and 255 maps to +127 (0x7F), so the signed range is
    // symmetric.
    EXPECT_EQ((std::array<int, 4>{0x81, 0x81, 0x7F, 0x7F}), (std::array<int, 4>{v8u8[0], v8u8[1], v8u8[2], v8u8[3]}));
}

TEST(PixelConvert, TextureFormatForTheFilesOwn)
{
    // Formats with no texture of their own widen: R8G8B8 to X8R8G8B8, and P8, A8B8G8R8 and DXT2 to
    // A8R8G8B8. The rest keep their format.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {fmt::A8R8G8B8, fmt::A8R8G8B8}, {fmt::X8R8G8B8, fmt::X8R8G8B8}, {fmt::R8G8B8, fmt::X8R8G8B8},
        {fmt::P8, fmt::A8R8G8B8},       {fmt::L8, fmt::L8},             {fmt::A8B8G8R8, fmt::A8R8G8B8},
        {fmt::DXT1, fmt::DXT1},         {fmt::DXT2, fmt::A8R8G8B8},     {fmt::R5G6B5, fmt::R5G6B5},
    };
    for (auto [file, texture] : cases) EXPECT_EQ(texture, TextureFormatFor(file)) << file;
}

TEST(PixelConvert, DxtEncodingKeepsFlatColours)
{
    Bitmap flat(5, 3);
    for (std::size_t i = 0; i < flat.pixels.size(); i += 4) {
        flat.pixels[i] = 0x00;
        flat.pixels[i + 1] = 0x80;
        flat.pixels[i + 2] = 0xFF;
        flat.pixels[i + 3] = 0xFF;
    }
    for (std::uint32_t format : {fmt::DXT1, fmt::DXT3, fmt::DXT5}) {
        // 5 x 3 pixels take two 4 x 4 blocks across and one block row. That is 2 * 8 = 16 bytes
        // for DXT1 and 32 for DXT3 and DXT5, whose blocks are 16 bytes.
        Bytes blocks(RowPitch(format, 5) * RowCount(format, 3));
        ASSERT_EQ(format == fmt::DXT1 ? 16u : 32u, blocks.size());
        ASSERT_TRUE(FromBitmap(flat, format, blocks.data(), RowPitch(format, 5)));
        Bitmap back;
        ASSERT_TRUE(ToBitmap(blocks.data(), RowPitch(format, 5), format, 5, 3, back));
        // Pixel (4, 2) lies in the second block, which is only partly covered by the picture. The
        // tolerance of 4 allows for the 5- and 6-bit endpoint colours.
        auto p = At(back, 4, 2);
        EXPECT_NEAR(0x00, p[0], 4) << format;
        EXPECT_NEAR(0x80, p[1], 4) << format;
        EXPECT_NEAR(0xFF, p[2], 4) << format;
        EXPECT_EQ(0xFF, p[3]) << format;
    }
}

}  // namespace
