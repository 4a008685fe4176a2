// Bling and aurora: their records read by class name (bling's shrink time before its grow
// time) and cut at every byte, a sparkle's life with its zero-time cases and minimum size,
// the two colours of its batches, and the aurora's still band and sway.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/aurora.h"
#include "sprites/generators/bling.h"
#include "sprites/generators/brush_fixture.h"

namespace {

using namespace brushfix;

// The holder owns the read object until the cast succeeds. On a type mismatch it keeps ownership
// and frees the object with the caller's holder; on success ownership moves to the returned
// pointer.
template <class T>
std::unique_ptr<T> ReadAs(const Bytes& bytes, std::unique_ptr<DS_IOF_Item>& holder)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    holder = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    T* typed = dynamic_cast<T*>(holder.get());
    if (!typed) return nullptr;
    holder.release();
    return std::unique_ptr<T>(typed);
}

// Both sets of readers are registered, so "DS_Bling" and "DS_Aurora" resolve by name.
class BlingAuroraStoredForms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterGeneratorReaders();
    }
};

TEST_F(BlingAuroraStoredForms, BlingStoresShrinkBeforeGrow)
{
    for (std::uint32_t v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        // After the version come the life speed of 50, the shrink time of 150 and the grow time of
        // 50, read as 1, 1.5 and 0.5.
        Bytes bytes = Cat({WStr("DS_Bling"), Le32(v), Le32(50), Le32(150), Le32(50)});
        // Version 2 adds a spin speed of 100, which gives 2, and a minimum size of 30, which gives
        // 0.3. Version 1 leaves them at 0.02 and 0.
        if (v >= 2) bytes = Cat({bytes, Le32(100), Le32(30)});
        bytes = Cat({bytes, AirBrushLevel(3)});
        std::unique_ptr<DS_IOF_Item> holder;
        auto bling = ReadAs<DS_Bling>(bytes, holder);
        ASSERT_NE(bling, nullptr);
        EXPECT_FLOAT_EQ(bling->lifeSpeed.result, 1.0f);
        EXPECT_FLOAT_EQ(bling->shrinkTime.result, 1.5f);
        EXPECT_FLOAT_EQ(bling->growTime.result, 0.5f);
        EXPECT_FLOAT_EQ(bling->spinSpeed.result, v >= 2 ? 2.0f : 0.02f);
        EXPECT_FLOAT_EQ(bling->minimumSize.result, v >= 2 ? 0.3f : 0.0f);
        EXPECT_EQ(bling->strokePoints.size(), 2u);
        // Only version 2 is compared with the bytes saved back.
        if (v == 2) {
            EXPECT_EQ(Saved(*bling), bytes);
        }
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(BlingAuroraStoredForms, AuroraReadsItsElevenValuesInOrder)
{
    Bytes bytes = Cat({WStr("DS_Aurora"), Le32(1)});
    // The values stored are 10, 20 and so on up to 110. Speeds come out as the value times 0.03,
    // amplitudes other than sway as the value / 100, wavelengths as the value plus 1, and band
    // height, sway amplitude and direction as they were stored.
    for (std::uint32_t i = 1; i <= 11; ++i) bytes = Cat({bytes, Le32(10 * i)});
    bytes = Cat({bytes, AirBrushLevel(3)});
    std::unique_ptr<DS_IOF_Item> holder;
    auto aurora = ReadAs<DS_Aurora>(bytes, holder);
    ASSERT_NE(aurora, nullptr);
    EXPECT_EQ(aurora->bandHeight.value, 10u);
    EXPECT_FLOAT_EQ(aurora->waveSpeed1.result, 0.6f);
    EXPECT_FLOAT_EQ(aurora->heightAmplitude.result, 0.3f);
    EXPECT_FLOAT_EQ(aurora->heightWavelength.result, 41.0f);
    EXPECT_FLOAT_EQ(aurora->waveSpeed2.result, 1.5f);
    EXPECT_FLOAT_EQ(aurora->alphaAmplitude.result, 0.6f);
    EXPECT_FLOAT_EQ(aurora->alphaWavelength.result, 71.0f);
    EXPECT_FLOAT_EQ(aurora->waveSpeed3.result, 2.4f);
    EXPECT_FLOAT_EQ(aurora->swayAmplitude.result, 90.0f);
    EXPECT_FLOAT_EQ(aurora->swayWavelength.result, 101.0f);
    EXPECT_EQ(aurora->swayDirection.value, 110u);
    EXPECT_EQ(Saved(*aurora), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

class BlingQuads : public GeneratorDeviceTest {
protected:
    // One sparkle of size scale 1 at (20, 20), brush 10, life speed factor 1, restarted so its
    // life begins now.
    std::unique_ptr<DS_ParticlesObj> OneSparkle(DS_Bling& bling, std::uint32_t grow, std::uint32_t shrink)
    {
        // A stored life speed of 50 gives a factor of 1, as the read test above shows.
        bling.brushSize.Set(10u, nullptr);
        bling.lifeSpeed.Set(50u, nullptr);
        bling.growTime.Set(grow, nullptr);
        bling.shrinkTime.Set(shrink, nullptr);
        // Clearing the points leaves exactly one sparkle at (20, 20).
        bling.strokePoints.clear();
        bling.strokePoints.emplace_back(D3DXVECTOR3(20.0f, 20.0f, 0.0f));
        auto object = Build(bling);
        // The sparkle's processes are cleared and its life attached again, so its life starts at
        // this time rather than wherever the build left it.
        GeneratorParticle& p = Built(*object).sparkles.front();
        p.ClearProcesses();
        Built(*object).AttachLife(p);
        object->Update(0.0f);
        return object;
    }
    static DS_Bling& Built(DS_ParticlesObj& object) { return static_cast<DS_Bling&>(object.Generator()); }
    // Channel 1 of the first sparkle holds the life size these tests trace.
    static float Size(DS_ParticlesObj& object) { return Built(object).sparkles.front().channels[1]; }
};

TEST_F(BlingQuads, ASparkleGrowsShrinksAndStartsAgain)
{
    // Grow 0.5 s, shrink 1.5 s, in steps of 0.01 s: the size moves at most 0.02 a step.
    DS_Bling bling;
    auto object = OneSparkle(bling, 50, 150);
    float t = 0.0f, largest = 0.0f;
    // The bound stops 1e-3 short of the end, so float drift in t cannot add one extra step.
    auto runTo = [&](float end) {
        while (t < end - 1e-3f) {
            object->Update(t += 0.01f);
            largest = std::max(largest, Size(*object));
        }
    };
    struct Check {
        float t, size;
    };
    // The life runs 2 s in all. At 0.25 it is half grown; at 0.5 it is full; at 1.25 it is 0.75
    // into a 1.5 s shrink, giving 1 - 0.5 = 0.5; at 1.95 it gives 1 - 1.45/1.5, about 0.033.
    const Check checks[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {1.25f, 0.5f}, {1.95f, 0.033f}};
    for (const Check& c : checks) {
        SCOPED_TRACE(c.t);
        runTo(c.t);
        EXPECT_NEAR(Size(*object), c.size, 0.03f);
        // Batch 1 holds the sparkle's own quad.
        const auto v = Vertices(*object, 1);
        ASSERT_EQ(v.size(), 4u);
        EXPECT_NEAR(EdgeU(v, 0), 10.0f * Size(*object), 1e-3f) << "brush size x life size";
    }
    // Even at the peak, the size goes no more than one step's 0.03 above full.
    EXPECT_LE(largest, 1.03f);
    runTo(2.05f);
    // At 2.05 the life has started again, so its progress channel is near 0 and the size is about
    // 0.05/0.5 = 0.1.
    EXPECT_LT(Built(*object).sparkles.front().channels[0], 0.05f) << "a new life";
    EXPECT_LT(Size(*object), 0.15f);
    runTo(2.35f);
    // 0.35 s into a 0.5 s grow gives 0.7.
    EXPECT_NEAR(Size(*object), 0.7f, 0.05f) << "growing again";
}

TEST_F(BlingQuads, ZeroGrowOrShrinkTimesAreInstant)
{
    struct Case {
        const char* name;
        std::uint32_t grow, shrink;
        float at0, at05, at09;
    };
    // With a single 1 s phase, the size is linear in time: a 1 s shrink gives 0.5 at 0.5 and 0.1
    // at 0.9, and a 1 s grow gives 0.5 and 0.9.
    const Case cases[] = {
        {"both zero: a still sparkle at full size", 0, 0, 1.0f, 1.0f, 1.0f},
        {"no grow: it starts full and shrinks", 0, 100, 1.0f, 0.5f, 0.1f},
        {"no shrink: it grows, then starts again", 100, 0, 0.0f, 0.5f, 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS_Bling bling;
        auto object = OneSparkle(bling, c.grow, c.shrink);
        EXPECT_NEAR(Size(*object), c.at0, 0.06f);
        float t = 0.0f;
        for (int i = 0; i < 10; ++i) object->Update(t += 0.05f);
        EXPECT_NEAR(Size(*object), c.at05, 0.06f);
        for (int i = 0; i < 8; ++i) object->Update(t += 0.05f);
        EXPECT_NEAR(Size(*object), c.at09, 0.06f);
        // Two more seconds, with every halo vertex required to stay finite.
        for (int i = 0; i < 40; ++i) {
            object->Update(t += 0.05f);
            for (const DX_V::PCT& v : Vertices(*object, 0)) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        }
    }
}

TEST_F(BlingQuads, MinimumSizeOneKeepsEverySparkleFullWhileItSpins)
{
    crt::srand(3);
    DS_Bling bling;
    // A stored 100 gives a minimum size of 1, so shrinking has no visible effect.
    bling.minimumSize.Set(100u, nullptr);
    // A stored 50 gives a spin of 1 radian a second.
    bling.spinSpeed.Set(50u, nullptr);
    bling.growTime.Set(50u, nullptr);
    bling.shrinkTime.Set(150u, nullptr);
    bling.brushSize.Set(10u, nullptr);
    for (int i = 0; i < 5; ++i) bling.AddStrokePoint(D3DXVECTOR3(float(10 * i), 20.0f, 0.0f), 2.0f, 0.0f, 0.0f, 0.0f);
    auto object = Build(bling);
    float t = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        object->Update(t += 0.1f);
        const auto v = Vertices(*object, 0);
        ASSERT_EQ(v.size(), 20u);
        // Brush 10 times size scale 2 gives a side of 20 in every frame.
        for (std::size_t j = 0; j < 5; ++j) EXPECT_NEAR(EdgeU(v, j), 20.0f, 1e-3f) << "brush x size scale";
    }
    // Phase 0, so the angle is the spin total: 1 radian a second for 2.9 s of steps.
    const auto v = Vertices(*object, 0);
    // Corners 0 and 2 lie along the quad's unturned x edge, so atan2 gives the turn. 2.9 lies
    // below pi, so no wrap-around is involved.
    const float angle = std::atan2(v[2].y - v[0].y, v[2].x - v[0].x);
    EXPECT_NEAR(angle, 2.9f, 1e-3f);
}

TEST_F(BlingQuads, PlayingLeavesTheStoredPointsAsTheyWereRead)
{
    crt::srand(9);
    DS_Bling bling;
    bling.growTime.Set(30u, nullptr);
    bling.shrinkTime.Set(60u, nullptr);
    for (int i = 0; i < 4; ++i) bling.AddStrokePoint(D3DXVECTOR3(float(8 * i), 8.0f, 0.0f), 1.0f, 0.0f, 0.25f, 0.0f);
    CoCreateGuid(&bling.guid);  // so the built object keeps it
    // The bytes are taken before the build, to be compared after attaching and after playing.
    const Bytes before = Saved(bling);
    auto object = Build(bling);
    EXPECT_EQ(Saved(object->Generator()), before) << "attached";
    for (int i = 0; i < 20; ++i) object->Update(0.1f * float(i));
    EXPECT_EQ(Saved(object->Generator()), before) << "played";
    // The built generator keeps one sparkle for each of the four stored points.
    EXPECT_EQ(Built(*object).sparkles.size(), 4u);
}

TEST_F(BlingQuads, TheHaloTakesTheSecondColourAndTheSparkleTheFirst)
{
    DS_Bling bling;
    // In this colour order 0x0000FF comes out red and 0x00FF00 green in the vertices.
    bling.firstColour.colour.Set(0x0000FFu, nullptr);
    bling.secondColour.colour.Set(0x00FF00u, nullptr);
    // A translucency of 50 halves the second colour's alpha again, giving 255 x 0.5 x 0.5 = 63.75,
    // shown as 0x40.
    bling.secondColour.translucency.Set(50u, nullptr);
    // Zero grow and shrink times keep the sparkle at full size, so only colour and level shape the
    // vertices.
    auto object = OneSparkle(bling, 0, 0);
    object->Generator().timing.Current()->level = 0.5f;
    object->Update(0.05f);
    const auto halo = Vertices(*object, 0);
    const auto sparkle = Vertices(*object, 1);
    ASSERT_EQ(halo.size(), 4u);
    EXPECT_EQ(halo[0].colour, 0x4000FF00u) << "green, level 0.5 x translucency 50 %";
    EXPECT_EQ(sparkle[0].colour, 0x80FF0000u) << "red at level 0.5";
    // The halo and the sparkle are drawn at the same x positions.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(halo[k].x, sparkle[k].x);
    // The level goes back to 1 after the checks.
    object->Generator().timing.Current()->level = 1.0f;
}

class AuroraQuads : public GeneratorDeviceTest {
protected:
    // A band of three points one unit apart in wave position, brush 8, band height 30.
    static void Band(DS_Aurora& aurora)
    {
        aurora.brushSize.Set(8u, nullptr);
        aurora.bandHeight.Set(30u, nullptr);
        // Points stand at x 10, 18 and 26 on y 24, and the last argument gives each point its wave
        // position of 0, 1 or 2.
        for (int i = 0; i < 3; ++i)
            aurora.AddStrokePoint(D3DXVECTOR3(10.0f + 8.0f * float(i), 24.0f, 0.0f), 1.0f, 1.0f, 0.0f, float(i));
    }
};

TEST_F(AuroraQuads, WithoutAmplitudesTheBandStandsStill)
{
    DS_Aurora aurora;
    Band(aurora);
    // All three wave clocks run at 3 radians a second; with no amplitude set, the test expects
    // them to move nothing.
    for (MediaSpeedParam* clock : {&aurora.waveSpeed1, &aurora.waveSpeed2, &aurora.waveSpeed3}) clock->Set(100u, nullptr);
    auto object = Build(aurora);
    object->Update(0.0f);
    const auto first = Vertices(*object, 0);
    ASSERT_EQ(first.size(), 12u);
    for (std::size_t j = 0; j < 3; ++j) {
        // Each quad is as wide as the brush (8) and as tall as the band (30), and fully opaque.
        EXPECT_NEAR(EdgeU(first, j), 8.0f, 1e-4f);
        EXPECT_NEAR(EdgeV(first, j), 30.0f, 1e-4f);
        EXPECT_EQ(Alpha(first[4 * j]), 255u);
    }
    for (int i = 1; i <= 20; ++i) object->Update(0.1f * float(i));
    const auto later = Vertices(*object, 0);
    for (std::size_t k = 0; k < first.size(); ++k) {
        // After two seconds the positions match exactly, not just within a tolerance.
        EXPECT_EQ(later[k].x, first[k].x);
        EXPECT_EQ(later[k].y, first[k].y);
    }
}

TEST_F(AuroraQuads, ASwayAtNinetyDegreesMovesQuadsUpToItsAmplitudeAlongY)
{
    DS_Aurora aurora;
    Band(aurora);
    aurora.swayAmplitude.Set(10u, nullptr);
    aurora.swayDirection.Set(90u, nullptr);
    aurora.waveSpeed3.Set(100u, nullptr);  // 3 radians a second
    auto object = Build(aurora);
    // Both extremes start at 0, the offset from y 24, so they record the furthest move up and
    // down.
    float low = 0.0f, high = 0.0f;
    // 61 samples over 3 s at 3 radians a second cover 9 radians, more than a full cycle, so both
    // peaks are reached.
    for (int i = 0; i <= 60; ++i) {
        object->Update(0.05f * float(i));
        const auto v = Vertices(*object, 0);
        for (std::size_t j = 0; j < 3; ++j) {
            const D3DXVECTOR3 c = Centre(v, j);
            EXPECT_NEAR(c.x, 10.0f + 8.0f * float(j), 1e-4f) << "no sideways move along x";
            low = std::min(low, c.y - 24.0f);
            high = std::max(high, c.y - 24.0f);
        }
    }
    // The range found is plus and minus the amplitude of 10, within 0.05.
    EXPECT_NEAR(high, 10.0f, 0.05f);
    EXPECT_NEAR(low, -10.0f, 0.05f);
    // The sway moves the quads, while the stored point stays where it was put.
    const GeneratorParticle& p = static_cast<DS_Aurora&>(object->Generator()).strokePoints.front();
    EXPECT_EQ(p.position, D3DXVECTOR3(10.0f, 24.0f, 0.0f)) << "the point itself stays";
}

}  // namespace
