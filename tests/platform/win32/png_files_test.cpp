/*
 * Checks that DecodePng turns a generated 3×2 PNG with alpha into tightly packed RGBA bytes, top
 * row first, matching test_images::Pattern, and that it refuses a truncated file.
 */
#include "platform/win32/png_files.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/d3dx9/textures/test_images.h"

namespace {

TEST(PngFiles, IconPicturesDecodeToRgbaRowsTopFirst)
{
    const test_images::Bytes png = test_images::Png(3, 2, true);
    win32::RgbaImage image;
    ASSERT_TRUE(win32::DecodePng(png, image));
    ASSERT_EQ(3, image.width);
    ASSERT_EQ(2, image.height);
    // 3 × 2 pixels × 4 bytes each gives 24, so rows carry no padding between them.
    ASSERT_EQ(24u, image.pixels.size());
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 3; ++x) {
            const test_images::Rgba p = test_images::Pattern(x, y);
            // Pixel (x, y) starts at byte (y*3 + x)*4; for example (2, 1) starts at byte 20.
            const std::uint8_t* got = &image.pixels[(y * 3 + x) * 4];
            EXPECT_EQ((std::array<int, 4>{p.r, p.g, p.b, p.a}), (std::array<int, 4>{got[0], got[1], got[2], got[3]}))
                << x << "," << y;
        }
    }
    // Cutting off the final four bytes must make decoding report failure rather than return a
    // partial image.
    EXPECT_FALSE(win32::DecodePng(test_images::Bytes(png.begin(), png.end() - 4), image));
}

}  // namespace
