#include "platform/d3dx9/image/image_scale.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace d3dx_image;

std::array<int, 4> At(const Bitmap& b, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = b.Row(y) + std::size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Put(Bitmap& b, std::uint32_t x, std::uint32_t y, std::array<int, 4> v)
{
    std::uint8_t* p = b.Row(y) + std::size_t(x) * 4;
    for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(v[c]);
}

Bitmap Filled(std::uint32_t w, std::uint32_t h, std::array<int, 4> v)
{
    Bitmap b(w, h);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) Put(b, x, y, v);
    }
    return b;
}

TEST(ImageScale, RoundUpToPowerOfTwo)
{
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1, 1}, {2, 2}, {3, 4}, {50, 64}, {100, 128}, {128, 128},
                                                             {129, 256}, {16384, 16384}};
    for (auto [in, out] : cases) EXPECT_EQ(out, RoundUpToPowerOfTwo(in)) << in;
}

TEST(ImageScale, NoneCopiesUnscaledAndLeavesTheRestTransparentBlack)
{
    Bitmap src(100, 50);
    for (std::uint32_t y = 0; y < 50; ++y) {
        for (std::uint32_t x = 0; x < 100; ++x) Put(src, x, y, {int(x), int(y), 7, 255});
    }
    Bitmap out = Resample(src, 128, 64, filter::None);
    ASSERT_EQ(128u, out.width);
    ASSERT_EQ(64u, out.height);
    EXPECT_EQ((std::array<int, 4>{0, 0, 7, 255}), At(out, 0, 0));
    EXPECT_EQ((std::array<int, 4>{99, 49, 7, 255}), At(out, 99, 49));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), At(out, 100, 0));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), At(out, 0, 50));

    Bitmap cut = Resample(src, 64, 32, filter::None);  // a smaller target keeps the top-left part
    EXPECT_EQ((std::array<int, 4>{63, 31, 7, 255}), At(cut, 63, 31));
}

TEST(ImageScale, FiltersScaleUpAndDown)
{
    // Up: a 2-pixel ramp stretched to 4 pixels interpolates between its ends.
    Bitmap ramp(2, 1);
    Put(ramp, 0, 0, {0, 0, 0, 255});
    Put(ramp, 1, 0, {200, 200, 200, 255});
    Bitmap up = Resample(ramp, 4, 1, filter::Triangle);
    EXPECT_EQ(0, At(up, 0, 0)[0]);
    EXPECT_EQ(50, At(up, 1, 0)[0]);
    EXPECT_EQ(150, At(up, 2, 0)[0]);
    EXPECT_EQ(200, At(up, 3, 0)[0]);

    // Down: a 1-pixel checker averages to grey under the triangle filter; point keeps pixels.
    Bitmap checker(8, 8);
    for (std::uint32_t y = 0; y < 8; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) Put(checker, x, y, (x + y) % 2 ? std::array<int, 4>{255, 255, 255, 255}
                                                                                 : std::array<int, 4>{0, 0, 0, 255});
    }
    Bitmap down = Resample(checker, 4, 4, filter::Triangle);
    for (std::uint32_t y = 1; y < 3; ++y) {  // away from the clamped edges
        for (std::uint32_t x = 1; x < 3; ++x) EXPECT_NEAR(128, At(down, x, y)[0], 2) << x << "," << y;
    }
    Bitmap point = Resample(checker, 4, 4, filter::Point);
    int v = At(point, 0, 0)[0];
    EXPECT_TRUE(v == 0 || v == 255);

    // A flat picture stays flat at every scale and filter.
    Bitmap flat = Filled(100, 50, {10, 20, 30, 40});
    for (std::uint32_t kind : {filter::Point, filter::Linear, filter::Triangle, filter::Box}) {
        Bitmap s = Resample(flat, 128, 64, kind);
        EXPECT_EQ((std::array<int, 4>{10, 20, 30, 40}), At(s, 127, 63)) << kind;
        EXPECT_EQ((std::array<int, 4>{10, 20, 30, 40}), At(s, 0, 0)) << kind;
        Bitmap d = Resample(flat, 7, 3, kind);
        EXPECT_EQ((std::array<int, 4>{10, 20, 30, 40}), At(d, 6, 2)) << kind;
    }
}

TEST(ImageScale, HalvingForMipsAveragesBlocks)
{
    Bitmap b(4, 1);
    Put(b, 0, 0, {0, 0, 0, 0});
    Put(b, 1, 0, {100, 10, 0, 255});
    Put(b, 2, 0, {255, 255, 255, 255});
    Put(b, 3, 0, {255, 255, 255, 255});
    Bitmap half = HalveForMip(b);
    ASSERT_EQ(2u, half.width);
    ASSERT_EQ(1u, half.height);
    EXPECT_EQ((std::array<int, 4>{50, 5, 0, 128}), At(half, 0, 0));
    EXPECT_EQ((std::array<int, 4>{255, 255, 255, 255}), At(half, 1, 0));
    Bitmap one = HalveForMip(HalveForMip(half));
    EXPECT_EQ(1u, one.width);
    EXPECT_EQ(1u, one.height);
}

TEST(NormalMap, FlatHeightsPointStraightUpAndSlopesTiltAgainstTheRise)
{
    Bitmap flat = Filled(4, 4, {0, 0, 90, 255});
    Bitmap n = ComputeNormalMap(flat, channel::Red, 5.0f, 0);
    EXPECT_EQ((std::array<int, 4>{255, 128, 128, 255}), At(n, 1, 1));

    // Red rises by 16 a pixel to the right: with amplitude 255/32 the central difference is 1.
    Bitmap ramp(8, 3);
    for (std::uint32_t y = 0; y < 3; ++y) {
        for (std::uint32_t x = 0; x < 8; ++x) Put(ramp, x, y, {200, 200, int(16 * x), 255});
    }
    Bitmap r = ComputeNormalMap(ramp, channel::Red, 255.0f / 32.0f, 0);
    // n = (-1, 0, 1) / sqrt(2): red 37, green 128, blue 218.
    EXPECT_EQ((std::array<int, 4>{218, 128, 37, 255}), At(r, 3, 1));
    // Only the red channel counts: the same ramp in blue leaves the map flat.
    Bitmap other = ComputeNormalMap(ramp, channel::Blue, 255.0f / 32.0f, 0);
    EXPECT_EQ((std::array<int, 4>{255, 128, 128, 255}), At(other, 3, 1));
    // The left edge wraps round to the right one (x = -1 reads x = 7).
    auto edge = At(r, 0, 1);
    EXPECT_GT(edge[2], 128);
}

}  // namespace
