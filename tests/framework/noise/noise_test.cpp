/*
 * Pins the noise functions to fixed expected values: the integer lattice hash, one-dimensional
 * octave noise, two-dimensional smoothed noise, and a seeded improved Perlin generator over a
 * 512-entry table. Besides exact points, the tests check edge cases: zero or negative octave
 * counts, integer positions, huge or NaN coordinates, periodicity over 256, and the shape of the
 * permutation table.
 */
#include "framework/noise/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Half a unit in the eighth decimal place, to match the eight-place expected values below.
constexpr double kEightPlaces = 5e-9;

TEST(Noise, LatticeValuesIncludingHashWrapAround)
{
    struct Case { std::int32_t k; double value; };
    const Case cases[] = {
        {0, -0.28179098}, {1, -0.22637305}, {-1, 0.90012629}, {12345, -0.89289265},
    };
    for (const Case& c : cases) EXPECT_NEAR(LatticeValue(c.k), c.value, kEightPlaces) << c.k;
}

TEST(Noise, OctaveNoiseAtFixedPoints)
{
    struct Case { int octaves; double x, wavelength, persistence, value; };
    const Case cases[] = {
        {1, 0.0, 3.0, 0.5, -0.28179098},  // V(0) whatever the wavelength
        {1, 0.25, 1.0, 0.5, -0.27367522},
        {3, 0.3, 1.0, 0.5, -0.43730790},
        {4, -0.6, 2.0, 0.7, -0.10766962},  // negative t truncates toward zero
        {2, 5.5, 1.0, 2.0, 0.87350998},
        {0, 5.5, 1.0, 2.0, 0.0},
        {-3, 5.5, 1.0, 2.0, 0.0},
    };
    // The last two rows show that zero and negative octave counts give exactly 0.
    for (const Case& c : cases)
        EXPECT_NEAR(OctaveNoise1D(c.octaves, c.x, c.wavelength, c.persistence), c.value, kEightPlaces)
            << c.octaves << " " << c.x;
}

// With one octave, an integer position lands on a lattice point, so the result must equal the
// lattice value exactly, not merely nearly.
TEST(Noise, OctaveNoiseAtIntegerPositionIsTheLatticeValue)
{
    for (int n : {-7, -1, 0, 2, 1000}) EXPECT_EQ(OctaveNoise1D(1, n, 1.0, 0.5), LatticeValue(n)) << n;
}

TEST(Noise, OctaveNoiseWithHugeOctaveCountEndsAsNaN)
{
    // The frequency overflows long before this count; the result is NaN and returns promptly.
    EXPECT_TRUE(std::isnan(OctaveNoise1D(std::numeric_limits<int>::max(), 0.5, 1.0, 0.5)));
}

TEST(Noise, SmoothNoiseAtFixedPoints)
{
    struct Case { double x, y, value; };
    const Case cases[] = {
        {0.0, 0.0, 0.00742983},  // the smoothed lattice value itself
        {2.0, 3.0, -0.28392058},
        {1.25, 2.5, -0.12888616},
        {-0.5, 3.75, -0.02462079},
        {10.1, -7.3, 0.40456392},
    };
    for (const Case& c : cases) EXPECT_NEAR(SmoothNoise2D(c.x, c.y), c.value, kEightPlaces) << c.x << "," << c.y;
}

// Only checks that these calls return without crashing; the results are not compared.
TEST(Noise, OutOfRangeCoordinatesDoNotFault)
{
    const double huge = 1e300, nan = std::numeric_limits<double>::quiet_NaN();
    (void)OctaveNoise1D(2, huge, 1.0, 0.5);
    (void)OctaveNoise1D(2, nan, 1.0, 0.5);
    (void)SmoothNoise2D(huge, -huge);
    (void)SmoothNoise2D(nan, 1.0);
    ImprovedPerlinNoise noise(3u);
    (void)noise.Noise3D(huge, -huge, nan);
}

TEST(Noise, PerlinIsZeroAtIntegerPoints)
{
    ImprovedPerlinNoise noise(12u);
    const int points[][3] = {{0, 0, 0}, {1, 2, 3}, {-5, 7, 255}, {256, -256, 1000}};
    // Integer points must give exactly 0, including coordinates below zero and beyond 255.
    for (const auto& p : points) EXPECT_EQ(noise.Noise3D(p[0], p[1], p[2]), 0.0);
}

TEST(Noise, PerlinIsPeriodicOver256AndBounded)
{
    ImprovedPerlinNoise noise(99u);
    double largest = 0.0;
    for (double x = -3.7; x < 4.0; x += 0.37) {
        const double v = noise.Noise3D(x, 0.3 * x + 0.11, 1.9 - x);
        // Shifting x by 256 and z by −512 must give the same value, so lattice coordinates repeat
        // every 256.
        EXPECT_NEAR(v, noise.Noise3D(x + 256.0, 0.3 * x + 0.11, 1.9 - x - 512.0), 1e-9);
        largest = std::max(largest, std::fabs(v));
    }
    // The first bound rules out an all-zero result along the sampled line; the second keeps the
    // magnitude within 1.1.
    EXPECT_GT(largest, 0.0);
    EXPECT_LE(largest, 1.1);
}

TEST(Noise, PerlinTableIsARepeatedPermutation)
{
    ImprovedPerlinNoise seeded(5u), again(5u), other(6u), unseeded;
    for (const ImprovedPerlinNoise* n : {&seeded, &other, &unseeded}) {
        // Each table, the unseeded one included, must hold 512 entries whose second half repeats
        // the first and whose first half is a permutation of 0 to 255.
        const std::vector<int>& p = n->Table();
        ASSERT_EQ(p.size(), 512u);
        std::vector<int> first(p.begin(), p.begin() + 256);
        EXPECT_TRUE(std::equal(first.begin(), first.end(), p.begin() + 256));
        std::sort(first.begin(), first.end());
        for (int i = 0; i < 256; ++i) ASSERT_EQ(first[i], i);
    }
    EXPECT_EQ(seeded.Table(), again.Table());
    EXPECT_NE(seeded.Table(), other.Table());
}

}  // namespace

namespace {

TEST(Noise, PerlinAtFixedPointsOfASeededTable)
{
    // Values worked out separately with the reference algorithm over this seed's table.
    ImprovedPerlinNoise noise(12u);
    const std::vector<int> head(noise.Table().begin(), noise.Table().begin() + 8);
    // If the seeded shuffle changes, the expected values below no longer apply, so this assertion
    // stops the test first with a clear message.
    ASSERT_EQ(head, (std::vector<int>{56, 169, 255, 233, 179, 212, 196, 57})) << "the seeded shuffle changed";
    struct Case { double x, y, z, value; };
    const Case cases[] = {
        {3.14, 42.0, 7.0, 0.11799971},
        {0.5, 0.25, 0.75, 0.19384766},
        {-1.3, 2.7, -0.4, 0.34663223},
    };
    for (const Case& c : cases) EXPECT_NEAR(noise.Noise3D(c.x, c.y, c.z), c.value, kEightPlaces) << c.x;
}

}  // namespace
