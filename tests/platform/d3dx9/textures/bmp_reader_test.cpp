// Windows bitmaps built byte by byte: where the channel masks and the alpha mask come from
// under each header length, and run-length literal runs with their pad byte.
#include "platform/d3dx9/image/bmp_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/d3dx9/textures/test_images.h"

namespace {

using namespace d3dx_image;
using test_images::Bytes;
using Bgra = std::array<int, 4>;

// The file decodes to w x h pixels, `expected` top row first.
void ExpectPixels(const Bytes& file, std::uint32_t w, std::uint32_t h, const std::vector<Bgra>& expected)
{
    ImageInfo info;
    Bitmap bitmap;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), info, bitmap));
    ASSERT_EQ(w, bitmap.width);
    ASSERT_EQ(h, bitmap.height);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = bitmap.Row(y) + std::size_t(x) * 4;
            EXPECT_EQ(expected[y * w + x], (Bgra{p[0], p[1], p[2], p[3]})) << "at " << x << "," << y;
        }
    }
}

// Red in the top byte, alpha in the bottom one: no default layout puts them there.
constexpr std::uint32_t kRgba8[4] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
// Ten bits each for red (lowest), green and blue, two for alpha (highest).
constexpr std::uint32_t kA2B10G10R10[4] = {0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000};

constexpr std::uint32_t A2B10G10R10(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a)
{
    return a << 30 | b << 20 | g << 10 | r;
}

TEST(BmpReader, ThirtyTwoBitMasksTakeAlphaOnlyFromAHeaderThatHoldsAnAlphaMask)
{
    // 3 x 2, top row first.
    const std::vector<std::uint32_t> rgba8 = {0x10203040, 0xF08008C0, 0x00FF7F00,
                                              0x5511EEFF, 0x01020399, 0xAA004422};
    const std::vector<Bgra> rgba8Pixels = {{0x30, 0x20, 0x10, 0x40}, {0x08, 0x80, 0xF0, 0xC0}, {0x7F, 0xFF, 0x00, 0x00},
                                           {0xEE, 0x11, 0x55, 0xFF}, {0x03, 0x02, 0x01, 0x99}, {0x44, 0x00, 0xAA, 0x22}};
    // 341 and 682 of 1023 are one and two thirds, as 1 and 2 of 3 are: 85 and 170 of 255.
    const std::vector<std::uint32_t> wide = {A2B10G10R10(1023, 341, 0, 2), A2B10G10R10(0, 682, 1023, 1),
                                             A2B10G10R10(341, 0, 682, 3),  A2B10G10R10(682, 1023, 341, 0),
                                             A2B10G10R10(0, 0, 0, 1),      A2B10G10R10(1023, 1023, 1023, 0)};
    const std::vector<Bgra> widePixels = {{0, 85, 255, 170}, {255, 170, 0, 85}, {170, 0, 85, 255},
                                          {85, 255, 170, 0}, {0, 0, 0, 85},     {255, 255, 255, 0}};
    struct Case {
        const char* name;
        std::uint32_t infoBytes;
        const std::uint32_t (&masks)[4];
        const std::vector<std::uint32_t>& stored;
        const std::vector<Bgra>& expected;
        bool alphaFromMask;  // otherwise opaque
    };
    // The masks after a 40-byte header and those in a 52-byte one stop at blue: the bits the
    // alpha mask would name are ignored.
    const Case cases[] = {
        {"56-byte header, bytes", 56, kRgba8, rgba8, rgba8Pixels, true},
        {"56-byte header, ten-bit channels", 56, kA2B10G10R10, wide, widePixels, true},
        {"108-byte header, bytes", 108, kRgba8, rgba8, rgba8Pixels, true},
        {"40-byte header, bytes", 40, kRgba8, rgba8, rgba8Pixels, false},
        {"40-byte header, ten-bit channels", 40, kA2B10G10R10, wide, widePixels, false},
        {"52-byte header, bytes", 52, kRgba8, rgba8, rgba8Pixels, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bgra> expected = c.expected;
        if (!c.alphaFromMask) {
            for (Bgra& p : expected) p[3] = 255;
        }
        ExpectPixels(test_images::BmpMasked32(c.infoBytes, 3, 2, c.masks, c.stored), 3, 2, expected);
    }
}

// Sixteen palette entries whose channels differ from each other and from their neighbours'.
std::vector<test_images::Rgba> Palette16()
{
    std::vector<test_images::Rgba> palette;
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<std::uint8_t>(15 * i), static_cast<std::uint8_t>(250 - 11 * i),
                           static_cast<std::uint8_t>(37 * i % 256), 0});
    return palette;
}

TEST(BmpReader, RunLengthLiteralRunsOfAnOddByteCountSkipTheirPadByte)
{
    struct Case {
        const char* name;
        std::uint32_t bits;
        Bytes codes;
        std::vector<int> indices;  // 8 x 2, top row first
    };
    const Case cases[] = {
        {"8 bits: literal runs of three and five",
         8,
         {0, 3, 1, 2, 3, 0, /* pad */ 2, 4, 0, 3, 5, 6, 7, 0, /* pad */ 0, 0,  // bottom row
          0, 5, 8, 9, 10, 11, 12, 0, /* pad */ 3, 13, 0, 1},
         {8, 9, 10, 11, 12, 13, 13, 13, 1, 2, 3, 4, 4, 5, 6, 7}},
        // Five pixels and six both take three bytes.
        {"4 bits: literal runs of five and six pixels",
         4,
         {0, 5, 0x12, 0x34, 0x50, 0, /* pad */ 3, 0x67, 0, 0,  // bottom row
          0, 6, 0x9A, 0xBC, 0xDE, 0, /* pad */ 2, 0xF1, 0, 1},
         {9, 10, 11, 12, 13, 14, 15, 1, 1, 2, 3, 4, 5, 6, 7, 6}},
    };
    const auto palette = Palette16();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Bgra> expected;
        for (int i : c.indices) {
            const test_images::Rgba& p = palette[std::size_t(i)];
            expected.push_back({p.b, p.g, p.r, 255});
        }
        ExpectPixels(test_images::BmpRle(c.bits, 8, 2, palette, c.codes), 8, 2, expected);
    }
}

}  // namespace
