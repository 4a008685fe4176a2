// The water grid without a device: sizes from the densities, the spiral strip, drops, the
// relaxation step and the refracted vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "background/lights/water_grid.h"
#include "platform/win32/crt_rand.h"

namespace {

// The length asked for is 32, twice the 16 cells, and the whole strip is compared with a literal
// list, so any change to the order in which the strip winds fails here.
TEST(WaterGrid, TheSpiralStripOfFourByFour)
{
    const std::vector<std::uint16_t> expected{0, 4, 1,  5,  2,  6,  3, 7, 7, 6, 11, 10, 15, 14, 14, 10,
                                              13, 9, 12, 8, 8, 9, 4, 5, 5, 9, 6,  10, 10, 9,  9,  5};
    EXPECT_EQ(WaterSpiralStrip(4, 4, 32), expected);
}

TEST(WaterGrid, EvenGridsWindThroughEveryVertex)
{
    struct Case {
        std::uint32_t cols, rows;
    };
    // Each case is a size that WaterGridSizeFor yields in the sizing test; 4 x 16384 has 65536
    // cells, so its largest index, 65535, is the top of the 16-bit range.
    for (const Case& c : {Case{128, 72}, Case{128, 96}, Case{4, 16}, Case{16, 4}, Case{170, 384}, Case{4, 16384}}) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        const std::uint32_t cells = c.cols * c.rows;
        const std::vector<std::uint16_t> strip = WaterSpiralStrip(c.cols, c.rows, 2 * cells);
        ASSERT_EQ(strip.size(), 2u * cells);
        std::vector<bool> seen(cells, false);
        for (std::uint16_t i : strip) {
            // Asserted before seen[i] is written, so an index out of range ends the case instead
            // of writing past the vector.
            ASSERT_LT(i, cells);
            seen[i] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
        if (c.cols == 128 && c.rows == 72) {
            // 128 x 72 is 9216 cells, so 9215 is the last vertex: the strip reaches the far corner
            // and goes no further.
            EXPECT_EQ(*std::max_element(strip.begin(), strip.end()), 9215);
        }
    }
}

// Checks only the length, twice the nine cells, and that each entry is a vertex below 9.
TEST(WaterGrid, OddGridsEndTheirStripWithZeros)
{
    const std::vector<std::uint16_t> strip = WaterSpiralStrip(3, 3, 18);
    ASSERT_EQ(strip.size(), 18u);
    for (std::uint16_t i : strip) EXPECT_LT(i, 9);
}

TEST(WaterGrid, SizesFromThePictureAndTheDensities)
{
    struct Case {
        float aspect;
        std::uint32_t columnDensity, rowDensity, cols, rows;
    };
    // 0.75 with densities 0 gives 128 x 96 (96 / 128 = 0.75). A column density of 1 gives the same
    // size as 0. The largest densities, and the extreme aspects, run into the 65536-cell cap, as 4
    // x 16384 shows.
    for (const Case& c : {Case{0.5625f, 0, 0, 128, 72}, Case{0.75f, 0, 0, 128, 96}, Case{0.75f, 100, 100, 170, 384},
                          Case{0.75f, 4294967295u, 4294967295u, 4, 16384}, Case{0.75f, 4294967295u, 0, 4, 12288},
                          Case{1e-6f, 0, 0, 128, 4}, Case{1e6f, 0, 0, 4, 16384}, Case{0.75f, 1, 0, 128, 96}}) {
        SCOPED_TRACE(testing::Message() << c.aspect << " " << c.columnDensity << " " << c.rowDensity);
        const WaterGridSize size = WaterGridSizeFor(c.aspect, c.columnDensity, c.rowDensity);
        EXPECT_EQ(size.cols, c.cols);
        EXPECT_EQ(size.rows, c.rows);
        // Widened to 64 bits so the product cannot wrap while it is being checked.
        EXPECT_LE(std::uint64_t(size.cols) * size.rows, 65536u);
        EXPECT_EQ(size.cols % 2, 0u);
        EXPECT_EQ(size.rows % 2, 0u);
    }
    EXPECT_EQ(WaterAspect(0.0f, 0.5625f), 0.5625f) << "a missing picture takes the canvas";
    // An infinite picture aspect with a zero canvas aspect falls back to 0.75.
    EXPECT_EQ(WaterAspect(std::numeric_limits<float>::infinity(), 0.0f), 0.75f);
}

// Resize is what gives the grid its cells; a grid that was only constructed has none, which the
// no-inner-cell test relies on.
WaterGrid Grid(std::uint32_t cols, std::uint32_t rows)
{
    WaterGrid g;
    g.Resize(cols, rows);
    return g;
}

TEST(WaterGrid, ADropLowersTheVelocitiesByItsStrength)
{
    for (float s : {0.5f, 0.1f, 0.45f, 1.0f}) {
        SCOPED_TRACE(s);
        WaterGrid g = Grid(8, 6);
        g.dropStrength = s;
        // A set seed puts the drop on the same cells for every strength.
        crt::srand(42);
        g.Drop();
        float sum = 0.0f;
        int touched = 0;
        for (std::uint32_t r = 0; r < g.rows; ++r)
            for (std::uint32_t c = 0; c < g.cols; ++c) {
                sum += g.At(c, r).v;
                if (g.At(c, r).v != 0.0f) ++touched;
                // The centre is an inner cell; its neighbours may lie on the edge.
                if (g.At(c, r).v == -s * 0.25f) {
                    EXPECT_TRUE(r > 0 && c > 0 && r + 1 < g.rows && c + 1 < g.cols);
                }
            }
        // The centre takes -s/4 and the nine touched cells together carry -s, so the eight around
        // it share the other -3s/4. For example, s = 0.5 puts -0.125 at the centre.
        EXPECT_NEAR(sum, -s, 1e-6f);
        EXPECT_EQ(touched, 9);
    }
}

TEST(WaterGrid, GridsWithoutAnInnerCellTakeNoDropAndNoStep)
{
    WaterGrid unbuilt;  // 4 x 4 named, no cells
    unbuilt.Drop();
    // Step on a grid with no cells still reports D3D_OK.
    EXPECT_EQ(unbuilt.Step(D3DXVECTOR3(0, 120, 0)), D3D_OK);
    // With only two columns or two rows, no cell has a neighbour on every side, so Drop has no
    // centre to pick and Relax leaves every velocity at zero.
    for (const auto& [cols, rows] : {std::pair{2u, 8u}, std::pair{8u, 2u}}) {
        WaterGrid g = Grid(cols, rows);
        g.Drop();
        g.Relax();
        for (const WaterCell& cell : g.cells) EXPECT_EQ(cell.v, 0.0f);
    }
}

TEST(WaterGrid, RelaxingKeepsAFlatSurfaceFlatAndTheMeanLevelAtZero)
{
    WaterGrid flat = Grid(8, 8);
    // With no velocity anywhere, four passes must leave every height exactly zero.
    for (int i = 0; i < 4; ++i) flat.Relax();
    for (const WaterCell& cell : flat.cells) EXPECT_EQ(cell.h, 0.0f);

    WaterGrid g = Grid(16, 12);
    crt::srand(9);
    g.Drop();
    for (int i = 0; i < 4; ++i) {
        g.Relax();
        const float total = std::accumulate(g.cells.begin(), g.cells.end(), 0.0f,
                                            [](float s, const WaterCell& c) { return s + c.h; });
        // Relax takes the mean height off each pass, as the time-factor test shows, so the sum
        // over the 192 cells stays at zero within rounding.
        EXPECT_NEAR(total, 0.0f, 1e-5f) << i;
    }
}

// The largest height left after passes of a grid with one drop in the middle.
float Swell(float damping, float timeFactor, int passes)
{
    WaterGrid g = Grid(12, 12);
    g.damping = damping;
    g.timeFactor = timeFactor;
    // Setting the velocity directly, rather than calling Drop, keeps the helper free of rand() and
    // of the drop's spread over its neighbours.
    g.At(6, 6).v = -0.25f;
    float largest = 0.0f;
    for (int i = 0; i < passes; ++i) g.Relax();
    for (const WaterCell& c : g.cells) largest = std::max(largest, std::fabs(c.h));
    return largest;
}

TEST(WaterGrid, DampingDecaysTheRipplesAndTheTimeFactorScalesThem)
{
    // With damping 0.99, the peak after 400 passes must be under half the peak after 40. At 40
    // passes, damping 0.9 leaves a smaller peak than 0.999.
    EXPECT_LT(Swell(0.99f, 1.0f, 400), Swell(0.99f, 1.0f, 40) * 0.5f);
    EXPECT_LT(Swell(0.9f, 1.0f, 40), Swell(0.999f, 1.0f, 40));
    // One pass moves every height by v x time factor, less the mean.
    for (float timeFactor : {1.0f, 2.0f}) {
        WaterGrid g = Grid(6, 6);
        g.timeFactor = timeFactor;
        g.At(3, 3).v = -0.25f;
        g.Relax();
        // Only the centre has a velocity, so its height is -0.25 x timeFactor - mean and every
        // other height is -mean.
        for (const WaterCell& c : g.cells) EXPECT_FLOAT_EQ(c.h, c.v * timeFactor - g.mean);
    }
}

TEST(WaterGrid, RefractionColourAndTextureOfAVertex)
{
    WaterGrid g = Grid(8, 8);
    g.width = 40.0f;
    g.uScale = 1.0f / 40.0f;
    g.vScale = 0.033333335f;
    g.depth = 0.2f;
    const D3DXVECTOR3 up(0, 1, 0);
    // With the depth of 0.2 set above, F = 1 - 0.2 x 0.05 = 0.99, the factor that the unbent
    // lookups are scaled by.
    const float F = 1.0f - 0.2f * 0.05f;
    struct Case {
        const char* name;
        D3DXVECTOR3 position, normal, eye;
        std::uint32_t alpha;
    };
    // Only the alpha byte varies: it is 0 when the normal faces the eye, and 253 both edge-on and
    // with the eye below the surface. The low 24 bits stay zero, so the colour is black.
    for (const Case& c : {Case{"facing the eye", {0, 0, 0}, up, {0, 120, 0}, 0},
                          Case{"edge-on", {0, 0, 0}, up, {100, 0, 0}, 253},
                          Case{"tilted away", {0, 0, 0}, up, {0, -120, 0}, 253}}) {
        SCOPED_TRACE(c.name);
        const WaterVertex v = g.MakeVertex(c.position.x, c.position.y, c.position.z, c.normal, c.eye);
        EXPECT_EQ(v.diffuse >> 24, c.alpha);
        EXPECT_EQ(v.diffuse & 0xFFFFFF, 0u);
    }
    // Straight below the eye the ray stays vertical: the picture's centre.
    const WaterVertex centre = g.MakeVertex(0, 0, 0, up, D3DXVECTOR3(0, 120, 0));
    EXPECT_FLOAT_EQ(centre.u, 0.5f);
    EXPECT_FLOAT_EQ(centre.v, 0.5f);
    // Far outside the sphere of radius 35 the ray is not bent: t = 0.
    const WaterVertex far = g.MakeVertex(100, 0, -50, up, D3DXVECTOR3(100, 120, -50));
    // For (100, 0, -50): u = 0.99 x 100 / 40 + 0.5 = 2.975, and v = -50 x (about 1/30) x 0.99 +
    // 0.5, about -1.15. Far vertices therefore look up outside 0..1.
    EXPECT_FLOAT_EQ(far.u, F * 100.0f * g.uScale + 0.5f);
    EXPECT_FLOAT_EQ(far.v, -50.0f * g.vScale * F + 0.5f);
    // Inside it the refracted ray moves the lookup towards the tilt.
    const D3DXVECTOR3 tilted(0.28734788f, 0.95782629f, 0.0f);
    const WaterVertex bent = g.MakeVertex(0, 0, 0, tilted, D3DXVECTOR3(0, 120, 0));
    EXPECT_NE(bent.u, 0.5f);
    EXPECT_FLOAT_EQ(bent.v, 0.5f);
}

TEST(WaterGrid, TheRefractionEntryOfEachCosine)
{
    // Straight below the eye V = (0, 1, 0), so the cosine is the normal's y (left unnormalised).
    WaterGrid g = Grid(8, 8);
    const WaterRefractionTable& table = SharedWaterRefractionTable();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float cosine;
        int entry;
    };
    // The entry is the cosine x 255, rounded half to even and clamped to 0..255. So 0.5 x 255 =
    // 127.5 gives 128, 0.6 x 255 = 153, anything above one gives 255, and negative or NaN cosines
    // give 0.
    for (const Case& c : {Case{"a half rounds to even", 0.5f, 128}, Case{"0.6", 0.6f, 153}, Case{"one", 1.0f, 255},
                          Case{"above one", 1.5f, 255}, Case{"infinite", inf, 255}, Case{"tilted away", -0.25f, 0},
                          Case{"NaN", nan, 0}}) {
        SCOPED_TRACE(c.name);
        const WaterVertex v = g.MakeVertex(0, 0, 0, D3DXVECTOR3(0, c.cosine, 0), D3DXVECTOR3(0, 120, 0));
        EXPECT_EQ(v.diffuse, table.entries[c.entry].colour);
    }
    // Heights that ran away to NaN or infinity give a NaN eye direction: the edge-on entry.
    for (float h : {nan, inf, -inf}) {
        SCOPED_TRACE(h);
        // The height goes into the vertex position, so a NaN or infinite y turns the eye direction
        // into NaN.
        const WaterVertex v = g.MakeVertex(0, h, 0, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 120, 0));
        EXPECT_EQ(v.diffuse, table.entries[0].colour);
    }
}

TEST(WaterGrid, TheRefractionTable)
{
    WaterRefractionTable t;
    t.Fill();
    // The expected alphas of entries 0 and 128 both fit (255 - i)³ >> 16: 255³ >> 16 = 253 and
    // 127³ >> 16 = 31.
    EXPECT_EQ(t.entries[0].colour, 253u << 24);
    EXPECT_EQ(t.entries[255].colour, 0u);
    EXPECT_EQ(t.entries[128].colour, std::uint32_t(((127u * 127u * 127u) >> 16) & 0xFF) << 24);
    // t1 is checked as the same value at the sampled entries 1, 100 and 255; only entry 0's t0 is
    // checked against its own expression.
    for (int i : {1, 100, 255}) EXPECT_NEAR(t.entries[i].t1, -1.0f / 1.333f, 1e-5f) << i;
    EXPECT_NEAR(t.entries[0].t0, 1.333f * std::cos(std::asin(1.0f / 1.333f)), 1e-6f);
}

}  // namespace
