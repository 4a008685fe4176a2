// Radial rays: the record read by class name and cut at every byte, even and seeded fans,
// what the seeding leaves of rand(), the swing, the level's influence on length, width and
// alpha, and rays of no length.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/brush_fixture.h"
#include "sprites/generators/radial_rays.h"

namespace {

using namespace brushfix;

// Used to turn the swing readings back into angles and to predict the gap of a seeded ray.
constexpr float kPi = 3.1415927f;

// "DS_RadialRays" 1: length 30, width 6, count 4, texture 1, random on, seed 1234,
// randomness 40, speed 50, mode 2, influence 100, swing 50, anchor (32, 24).
Bytes RaysRecord()
{
    // Class name and version 1, then the eleven values in the order of the comment above, then the
    // base level "DS_StaticGenerator" 1 with the anchor's three floats and textured level 3; the
    // test expects saving to give these bytes back exactly.
    return Cat({WStr("DS_RadialRays"), Le32(1), Le32(30), Le32(6), Le32(4), Le32(1), Le32(1), Le32(1234), Le32(40),
                Le32(50), Le32(2), Le32(100), Le32(50), WStr("DS_StaticGenerator"), Le32(1), F32(32), F32(24), F32(0),
                TexLevel(3)});
}

TEST(RadialRaysStoredForm, ReadsItsElevenValuesAndTheAnchor)
{
    // The readers are registered in the test body, before the read by name, because this test has
    // no suite setup.
    RegisterPlayerReaders();
    RegisterGeneratorReaders();
    const Bytes bytes = RaysRecord();
    ArchiveReader reader(bytes.data(), bytes.size());
    std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    auto* rays = dynamic_cast<DS_RadialRays*>(item.get());
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(rays->length.value, 30u);
    EXPECT_EQ(rays->width.value, 6u);
    EXPECT_EQ(rays->count.value, 4u);
    EXPECT_EQ(rays->textureIndex.value, 1);
    EXPECT_EQ(rays->randomSwitch.value, 1);
    EXPECT_EQ(rays->seed.value, 1234u);
    // The stored values arrive scaled as these expectations fix them: randomness 40 gives 0.6,
    // speed 50 gives 1, influence 100 gives 0 and swing 50 gives 1.
    EXPECT_FLOAT_EQ(rays->randomness.result, 0.6f);
    EXPECT_FLOAT_EQ(rays->rotationSpeed.result, 1.0f);
    EXPECT_EQ(rays->rotationMode.value, 2);
    EXPECT_FLOAT_EQ(rays->levelInfluence.result, 0.0f);
    EXPECT_FLOAT_EQ(rays->swingAmplitude.result, 1.0f);
    EXPECT_EQ(rays->position.value, D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    EXPECT_EQ(Saved(*rays), bytes);
    // Each truncation of the record, down to every byte, must make the read by name fail.
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

class RaysQuads : public GeneratorDeviceTest {
protected:
    // Even rays of length 30 and width 6 about (32, 24).
    static void Even(DS_RadialRays& rays, std::uint32_t count)
    {
        rays.length.Set(30u, nullptr);
        rays.width.Set(6u, nullptr);
        rays.count.Set(count, nullptr);
        rays.position.Set(D3DXVECTOR3(32.0f, 24.0f, 0.0f), nullptr);
    }
    // Casts the built object's generator back so that BuildRays can be called again; only valid
    // for objects built from DS_RadialRays.
    static DS_RadialRays& Built(DS_ParticlesObj& object) { return static_cast<DS_RadialRays&>(object.Generator()); }
    // The far end of ray j less the anchor: the middle of its last two vertices.
    static D3DXVECTOR3 Reach(const std::vector<DX_V::PCT>& v, std::size_t j)
    {
        // Each ray takes four vertices, and 4j+2 and 4j+3 are its far end; the anchor (32, 24)
        // subtracted here must match the one that Even sets. Example: ray 0 of the even fan of 4
        // gives (30, 0).
        return D3DXVECTOR3((v[4 * j + 2].x + v[4 * j + 3].x) / 2.0f - 32.0f, (v[4 * j + 2].y + v[4 * j + 3].y) / 2.0f - 24.0f,
                           0.0f);
    }
};

TEST_F(RaysQuads, FourEvenRaysPointAlongBothAxes)
{
    DS_RadialRays rays;
    Even(rays, 4);
    auto object = Build(rays);
    const auto v = Vertices(*object, 0);
    ASSERT_EQ(v.size(), 16u);
    // Ray j lies at j quarter turns, counterclockwise in x and y, starting along +x.
    const float expected[4][2] = {{30, 0}, {0, 30}, {-30, 0}, {0, -30}};
    for (std::size_t j = 0; j < 4; ++j) {
        const D3DXVECTOR3 r = Reach(v, j);
        EXPECT_NEAR(r.x, expected[j][0], 1e-3f) << j;
        EXPECT_NEAR(r.y, expected[j][1], 1e-3f) << j;
        EXPECT_NEAR(EdgeV(v, j), 6.0f, 1e-3f) << "the strip's width at the anchor";
        EXPECT_FLOAT_EQ(v[4 * j].u, 0.01f);
        EXPECT_FLOAT_EQ(v[4 * j + 3].v, 0.01f);
    }
    // With count 0 the generator must build no quad at all.
    rays.count.Set(0u, nullptr);
    EXPECT_EQ(Build(rays)->QuadCount(0), 0u) << "count 0: no quads";
}

TEST_F(RaysQuads, ASeededFanIsTheSameEveryBuildAndRandGoesOnFromTheValueDrawnBefore)
{
    DS_RadialRays rays;
    Even(rays, 12);
    rays.randomSwitch.Set(1, nullptr);
    rays.seed.Set(99u, nullptr);
    rays.randomness.Set(70u, nullptr);
    // This reference sequence fixes the rand() that should follow Build: the next value after
    // srand(5), reseeded with itself, then drawn once. The seed 99 must therefore not decide what
    // rand() gives afterwards.
    crt::srand(5);
    const int r0 = crt::rand();
    crt::srand(r0);
    const int afterSeeding = crt::rand();
    crt::srand(5);
    auto object = Build(rays);
    EXPECT_EQ(crt::rand(), afterSeeding);
    const auto first = Vertices(*object, 0);
    // Seven unrelated draws between the two builds; identical vertices show that BuildRays starts
    // again from the seed and does not continue the global sequence.
    for (int i = 0; i < 7; ++i) crt::rand();
    Built(*object).BuildRays();
    const auto second = Vertices(*object, 0);
    ASSERT_EQ(first.size(), second.size());
    bool uneven = false;
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(first[k].x, second[k].x);
        EXPECT_EQ(first[k].y, second[k].y);
    }
    for (std::size_t j = 0; j < 12; ++j) {
        const D3DXVECTOR3 r = Reach(first, j);
        const float reach = std::hypot(r.x, r.y);
        // Randomness 70 keeps every reach between 0.3 x 30 = 9 and the full 30; at least one ray
        // must fall below 29 to prove the lengths really vary.
        EXPECT_GE(reach, 0.3f * 30.0f - 1e-3f);
        EXPECT_LE(reach, 30.0f + 1e-3f);
        uneven = uneven || reach < 29.0f;
    }
    EXPECT_TRUE(uneven) << "random lengths";
}

TEST_F(RaysQuads, RandomnessZeroGivesTheEvenFan)
{
    // Randomness is never set here, yet the random fan with seed 3 must match the even one within
    // 1e-3.
    DS_RadialRays even;
    Even(even, 7);
    DS_RadialRays random;
    Even(random, 7);
    random.randomSwitch.Set(1, nullptr);
    random.seed.Set(3u, nullptr);
    const auto a = Vertices(*Build(even), 0);
    const auto b = Vertices(*Build(random), 0);
    // Seven rays of four vertices each: 28.
    ASSERT_EQ(a.size(), 28u);
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k].x, b[k].x, 1e-3f);
        EXPECT_NEAR(a[k].y, b[k].y, 1e-3f);
    }
}

TEST_F(RaysQuads, TheSwingStaysWithinItsAmplitudeAndTheOtherModesTurn)
{
    struct Case {
        int mode;
        float low, high;
    };
    // Speed 50 (1 radian a second) for 10 s; the swing of value 50 is 1 radian.
    const Case cases[] = {{2, -1.0f, 1.0f}, {0, 0.0f, 10.0f}, {1, -10.0f, 0.0f}, {7, 0.0f, 10.0f}};
    // Mode 2 must stay within plus or minus 1 radian; modes 0 and 1 must turn 10 radians over 10 s
    // in opposite directions; mode 7 must turn like mode 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DS_RadialRays rays;
        Even(rays, 1);
        rays.rotationMode.Set(c.mode, nullptr);
        rays.swingAmplitude.Set(50u, nullptr);
        rays.rotationSpeed.Set(50u, nullptr);
        auto object = Build(rays);
        // The bounds start at 0, so the range always includes the starting angle.
        float low = 0.0f, high = 0.0f, previous = 0.0f, unwrapped = 0.0f;
        // 201 updates, from 0 s to 10 s, with the rays rebuilt after each so that the vertices
        // follow the clock.
        for (int i = 0; i <= 200; ++i) {
            object->Update(0.05f * float(i));
            Built(*object).BuildRays();
            const D3DXVECTOR3 r = Reach(Vertices(*object, 0), 0);
            const float angle = std::atan2(r.y, r.x);
            // Each step's change is wrapped into (-pi, pi] so that the angle can accumulate past
            // plus or minus pi; this depends on a step turning less than pi, here 0.05 radian.
            float d = angle - previous;
            if (d > kPi) d -= 2.0f * kPi;
            if (d < -kPi) d += 2.0f * kPi;
            unwrapped += d;
            previous = angle;
            low = std::min(low, unwrapped);
            high = std::max(high, unwrapped);
        }
        EXPECT_NEAR(low, c.low, 0.01f);
        EXPECT_NEAR(high, c.high, 0.01f);
    }
}

TEST_F(RaysQuads, FullLevelInfluenceAtHalfLevelHalvesSizeOrAlphaByTimeLineMode)
{
    struct Case {
        int mode;
        float reach, width;
        std::uint32_t alpha;
    };
    // At level 0.5, mode 0 halves reach 30 to 15 and width 6 to 3 with alpha 255; mode 1 keeps the
    // size and gives alpha 127; mode 2 changes neither.
    const Case cases[] = {{0, 15.0f, 3.0f, 255}, {1, 30.0f, 6.0f, 127}, {2, 30.0f, 6.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DS_RadialRays rays;
        Even(rays, 4);
        rays.levelInfluence.Set(100u, nullptr);
        rays.timing.mode.value = c.mode;
        // The level is set on the current time line before Build, so the vertices are taken at
        // 0.5.
        rays.timing.Current()->level = 0.5f;
        const auto v = Vertices(*Build(rays), 0);
        rays.timing.Current()->level = 1.0f;
        ASSERT_EQ(v.size(), 16u);
        EXPECT_NEAR(Reach(v, 0).x, c.reach, 1e-3f);
        EXPECT_NEAR(EdgeV(v, 0), c.width, 1e-3f);
        EXPECT_EQ(Alpha(v[0]), c.alpha);
    }
    // An influence far past 100 makes k = -2e7 at level 0.5: the alpha stays a byte, 0.
    DS_RadialRays far;
    Even(far, 4);
    far.levelInfluence.Set(4000000000u, nullptr);
    far.timing.mode.value = 1;
    far.timing.Current()->level = 0.5f;
    const auto v = Vertices(*Build(far), 0);
    far.timing.Current()->level = 1.0f;
    ASSERT_EQ(v.size(), 16u);
    // The alpha must be held at 0 and not wrap around as a byte.
    EXPECT_EQ(Alpha(v[0]), 0u);
}

TEST_F(RaysQuads, ARayOfNoLengthIsSkippedAndTheNextKeepsItsAngle)
{
    // A seed whose first rand() is 0: with randomness 100 the first ray's factor is 0.
    unsigned seed = 0;
    // Searches seeds up to 2^22; the assertion below stops the test if none gives 0 as its first
    // rand().
    for (unsigned s = 1; s < (1u << 22); ++s) {
        crt::srand(s);
        if (crt::rand() == 0) {
            seed = s;
            break;
        }
    }
    ASSERT_NE(seed, 0u);
    crt::srand(seed);
    // The four values that the generator should draw after reseeding, recorded so that ray 1 can
    // be predicted.
    const int draws[4] = {crt::rand(), crt::rand(), crt::rand(), crt::rand()};
    DS_RadialRays rays;
    Even(rays, 4);
    rays.randomSwitch.Set(1, nullptr);
    rays.seed.Set(seed, nullptr);
    rays.randomness.Set(100u, nullptr);
    const auto v = Vertices(*Build(rays), 0);
    ASSERT_EQ(v.size(), 16u);
    for (int k = 0; k < 4; ++k) {
        // A first ray with factor 0 must have all four of its vertices exactly on the anchor.
        EXPECT_EQ(v[k].x, 32.0f);
        EXPECT_EQ(v[k].y, 24.0f);
    }
    // A ray of no length must not produce NaN or infinite coordinates.
    for (const DX_V::PCT& p : v) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // m = 0: the gap is 0 to twice the even step, from the second draw.
    const float angle = float(draws[1]) / 32767.0f * 2.0f * (2.0f * kPi / 4.0f);
    const D3DXVECTOR3 r = Reach(v, 1);
    // Ray 1's length factor comes from the third draw, so its reach is 30 x o along the angle.
    const float o = float(draws[2]) / 32767.0f;
    EXPECT_NEAR(r.x, 30.0f * o * std::cos(angle), 1e-2f);
    EXPECT_NEAR(r.y, 30.0f * o * std::sin(angle), 1e-2f);

    // Without randomness, length 0 puts every vertex of every ray on the anchor.
    rays.randomSwitch.Set(0, nullptr);
    rays.length.Set(0u, nullptr);
    for (const DX_V::PCT& p : Vertices(*Build(rays), 0)) {
        EXPECT_EQ(p.x, 32.0f);
        EXPECT_EQ(p.y, 24.0f);
    }
}

TEST_F(RaysQuads, TheRayCountIsClampedToTheBatchCap)
{
    DS_RadialRays rays;
    // A count of 4e9 must be cut to the batch cap and not overflow the quad buffer.
    Even(rays, 4000000000u);
    auto object = Build(rays);
    EXPECT_EQ(object->QuadCount(0), DS_ParticlesObj::kMaxQuadsPerBatch);
}

}  // namespace
