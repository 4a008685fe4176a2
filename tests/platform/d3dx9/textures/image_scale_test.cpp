#include "platform/d3dx9/image/image_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// Different bytes in every channel of every pixel, so a tap read from the wrong place shows.
Bitmap Noise(std::uint32_t w, std::uint32_t h)
{
    Bitmap b(w, h);
    std::uint32_t state = w * 7919u + h;
    for (std::uint8_t& v : b.pixels) {
        state = state * 1103515245u + 12345u;
        v = static_cast<std::uint8_t>(state >> 16);
    }
    return b;
}

// What one destination index takes from each source index along an axis, from the filters'
// definitions: Point takes the pixel the mapped centre falls in; the others a tent round the
// centre, of radius 1 for Linear and of the scale factor (at least 1) for Triangle and Box,
// with taps beyond an edge folded onto the edge pixel and the whole normalised.
std::vector<double> ReferenceWeights(std::uint32_t srcSize, std::uint32_t dstSize, std::uint32_t d, std::uint32_t kind)
{
    std::vector<double> weights(srcSize, 0.0);
    const double scale = double(srcSize) / double(dstSize);
    if (kind == filter::Point) {
        weights[std::min<std::uint32_t>(std::uint32_t((d + 0.5) * scale), srcSize - 1)] = 1.0;
        return weights;
    }
    const double radius = kind == filter::Linear ? 1.0 : std::max(1.0, scale);
    const double centre = (d + 0.5) * scale - 0.5;
    double total = 0.0;
    for (auto i = std::int64_t(std::floor(centre - radius)); i <= std::int64_t(std::ceil(centre + radius)); ++i) {
        const double tent = 1.0 - std::abs(double(i) - centre) / radius;
        if (tent <= 0.0) continue;
        weights[std::size_t(std::clamp<std::int64_t>(i, 0, std::int64_t(srcSize) - 1))] += tent;
        total += tent;
    }
    for (double& w : weights) w /= total;
    return weights;
}

TEST(ImageScale, ResampleMatchesTheFiltersWorkedOutPixelByPixel)
{
    struct Case {
        std::uint32_t srcW, srcH, dstW, dstH;
    };
    const Case cases[] = {
        {7, 5, 16, 8},   // up both ways
        {13, 11, 4, 3},  // down both ways
        {33, 3, 10, 3},  // down by a fraction, height unchanged
        {9, 6, 9, 16},   // width unchanged, up
        {10, 7, 3, 7},   // down, height unchanged
        {5, 9, 12, 2},   // up one way, down the other
        {1, 1, 3, 2},    // a single pixel spread
        {3, 1, 1, 1},    // a row to one pixel
    };
    for (const Case& c : cases) {
        const Bitmap src = Noise(c.srcW, c.srcH);
        for (std::uint32_t kind : {filter::Point, filter::Linear, filter::Triangle, filter::Box}) {
            const Bitmap out = Resample(src, c.dstW, c.dstH, kind);
            ASSERT_EQ(c.dstW, out.width);
            ASSERT_EQ(c.dstH, out.height);
            int worst = 0;
            for (std::uint32_t y = 0; y < c.dstH; ++y) {
                const std::vector<double> wy = ReferenceWeights(c.srcH, c.dstH, y, kind);
                for (std::uint32_t x = 0; x < c.dstW; ++x) {
                    const std::vector<double> wx = ReferenceWeights(c.srcW, c.dstW, x, kind);
                    for (int ch = 0; ch < 4; ++ch) {
                        double sum = 0.0;
                        for (std::uint32_t j = 0; j < c.srcH; ++j) {
                            for (std::uint32_t i = 0; i < c.srcW; ++i) sum += wy[j] * wx[i] * At(src, i, j)[ch];
                        }
                        worst = std::max(worst, std::abs(int(std::lround(sum)) - At(out, x, y)[ch]));
                    }
                }
            }
            EXPECT_LE(worst, 1) << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH << " filter " << kind;
        }
    }
}

TEST(ImageScale, LargePicturesMatchTheFiltersInEveryRow)
{
    // Large enough that the rows are filtered in bands by several threads: every row, the
    // ones beside a band's edge included, must read its own source rows.
    struct Case {
        std::uint32_t srcW, srcH, dstW, dstH;
    };
    const Case cases[] = {
        {700, 600, 1024, 1024},  // up both ways
        {512, 300, 512, 1024},   // width unchanged
        {1500, 1300, 600, 500},  // down both ways
    };
    for (const Case& c : cases) {
        const Bitmap src = Noise(c.srcW, c.srcH);
        const Bitmap out = Resample(src, c.dstW, c.dstH, filter::Triangle);
        ASSERT_EQ(c.dstW, out.width);
        ASSERT_EQ(c.dstH, out.height);
        const std::uint32_t columns[] = {0, 1, c.dstW / 3, c.dstW - 1};
        int worst = 0;
        for (std::uint32_t y = 0; y < c.dstH; ++y) {
            const std::vector<double> wy = ReferenceWeights(c.srcH, c.dstH, y, filter::Triangle);
            for (std::uint32_t x : columns) {
                const std::vector<double> wx = ReferenceWeights(c.srcW, c.dstW, x, filter::Triangle);
                std::vector<std::uint32_t> taps;
                for (std::uint32_t i = 0; i < c.srcW; ++i)
                    if (wx[i] != 0.0) taps.push_back(i);
                for (int ch = 0; ch < 4; ++ch) {
                    double sum = 0.0;
                    for (std::uint32_t j = 0; j < c.srcH; ++j) {
                        if (wy[j] == 0.0) continue;
                        for (std::uint32_t i : taps) sum += wy[j] * wx[i] * At(src, i, j)[ch];
                    }
                    worst = std::max(worst, std::abs(int(std::lround(sum)) - At(out, x, y)[ch]));
                }
            }
        }
        EXPECT_LE(worst, 1) << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH;
    }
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

TEST(ImageScale, HalvingForMipsMatchesBlockAveragesAtOddAndThinSizes)
{
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{5, 3}, {7, 6}, {2, 9}, {1, 4}, {6, 1}, {1, 1}};
    for (auto [w, h] : sizes) {
        const Bitmap src = Noise(w, h);
        const Bitmap half = HalveForMip(src);
        ASSERT_EQ(std::max(1u, w / 2), half.width);
        ASSERT_EQ(std::max(1u, h / 2), half.height);
        // A side of one is not halved: its blocks are one pixel deep that way. An odd side
        // drops its last row or column.
        const std::uint32_t bw = w > 1 ? 2 : 1, bh = h > 1 ? 2 : 1;
        for (std::uint32_t y = 0; y < half.height; ++y) {
            for (std::uint32_t x = 0; x < half.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (std::uint32_t j = 0; j < bh; ++j) {
                        for (std::uint32_t i = 0; i < bw; ++i) sum += At(src, x * bw + i, y * bh + j)[c];
                    }
                    const int n = int(bw * bh);
                    EXPECT_EQ((sum + n / 2) / n, At(half, x, y)[c]) << w << "x" << h << " at " << x << "," << y;
                }
            }
        }
    }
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
