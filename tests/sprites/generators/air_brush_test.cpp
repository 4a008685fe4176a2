// Air brushes: the three stroke formats, the custom brush and the twinkling stars read by
// class name and cut at every byte, the quad each stroke point becomes, the time-line level
// at the rebuilds, the custom picture's frames and the stars' twinkle.
#include <cmath>

#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/brush_fixture.h"
#include "sprites/generators/custom_air_brush.h"
#include "sprites/generators/twinkling_stars.h"

namespace {

using namespace brushfix;

// Reads the class name from the stream and builds the object it names. The caller gets the base
// type and casts it.
std::unique_ptr<DS_IOF_Item> ReadByName(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    return reader.Archive().ReadObjectByName<DS_IOF_Item>();
}

// Both sets of readers are registered, so generator class names such as DS_TwinklingStars resolve
// when read by name.
class AirBrushStoredForms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterGeneratorReaders();
    }
};

TEST_F(AirBrushStoredForms, TheThreeStrokeFormats)
{
    using G = GeneratorParticle;
    // v is the stroke format version written by AirBrushLevel; the same outer bytes carry version
    // 1 and a twinkle speed of 100 each time.
    for (std::uint32_t v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        const Bytes bytes = Cat({WStr("DS_TwinklingStars"), Le32(1), Le32(100), AirBrushLevel(v)});
        auto item = ReadByName(bytes);
        auto* stars = dynamic_cast<DS_TwinklingStars*>(item.get());
        ASSERT_NE(stars, nullptr);
        EXPECT_FLOAT_EQ(stars->twinkleSpeed.result, 2.0f) << "1 + 100 / 100";
        // The 20 comes from the air brush level bytes in the fixture, not from the outer record.
        EXPECT_EQ(stars->brushSize.value, 20u);
        ASSERT_EQ(stars->strokePoints.size(), 2u);
        // The checks look at the last of the two stored points.
        const GeneratorParticle& p = stars->strokePoints.back();
        EXPECT_EQ(p.position, D3DXVECTOR3(4.0f, 5.0f, 6.0f));
        EXPECT_TRUE(p.processes.empty()) << "processes are not stored";
        // Version 1 stores only positions, so size and alpha read as 1 and angle as 0.
        if (v == 1) {
            EXPECT_FLOAT_EQ(p.channels[G::kSize], 1.0f);
            EXPECT_FLOAT_EQ(p.channels[G::kAlpha], 1.0f);
            EXPECT_FLOAT_EQ(p.channels[G::kAngle], 0.0f);
        } else {
            // From version 2 on, the first five channels are stored, here 0.5, 1.5, 2.5, 3.5 and
            // 4.5.
            for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(p.channels[i], 0.5f + float(i)) << i;
            EXPECT_EQ(p.previous, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        }
        // Version 2 stores a single float for each pair, so channel 5 keeps 1 and channel 9 ends
        // at 0.
        if (v == 2) {
            EXPECT_FLOAT_EQ(p.channels[5], 1.0f) << "only one float a pair";
            EXPECT_FLOAT_EQ(p.channels[9], 0.0f) << "version 2 clears channel 9";
        }
        // Version 3 stores all ten channels, and it is the only version whose saved bytes are
        // compared with the input.
        if (v == 3) {
            for (int i = 5; i < 10; ++i) EXPECT_FLOAT_EQ(p.channels[i], 0.5f + float(i)) << i;
            EXPECT_EQ(Saved(*stars), bytes);
        }
        EXPECT_EQ(stars->images.size(), 2u) << "the textured level follows";
        // Every shorter prefix of the bytes must make the read fail.
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(AirBrushStoredForms, TheCustomBrushCarriesItsPictureAndFrameSpeed)
{
    // The record holds the class name, version 1, the picture link to "dab.png" with id 7, a
    // stored frame speed of 100 and then the version 3 air brush level.
    const Bytes bytes = Cat({WStr("DS_CustomAirBrush"), Le32(1), Link("dab.png", 7), Le32(100), AirBrushLevel(3)});
    auto item = ReadByName(bytes);
    auto* brush = dynamic_cast<DS_CustomAirBrush*>(item.get());
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->customImage.path, u"dab.png");
    EXPECT_EQ(brush->customImage.id, 7);
    // A stored 100 gives a frame speed of 1, while the same 100 gave the twinkle speed 2 above, so
    // each speed has its own scale.
    EXPECT_FLOAT_EQ(brush->frameSpeed.result, 1.0f);
    EXPECT_EQ(brush->strokePoints.size(), 2u);
    EXPECT_EQ(Saved(*brush), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(AirBrushStoredForms, CountsBeyondTheBytesLeftFailBeforeAnythingIsMade)
{
    const Bytes point = Cat({F32(1), F32(2), F32(3)});
    // In order, the cases hold a point count of 0x7FFFFFFF with one point, a count of 0xFFFFFFFF,
    // one whole point followed by a pair count of 0x40000000 with two floats, and a version 2 pair
    // count of 0xFFFFFFFF with one float.
    const Bytes cases[] = {
        Cat({WStr("DS_AirBrush"), Le32(1), Le32(20), Le32(0x7FFFFFFF), point}),
        Cat({WStr("DS_AirBrush"), Le32(3), Le32(20), Le32(0xFFFFFFFF), point, Le32(0)}),
        Cat({WStr("DS_AirBrush"), Le32(3), Le32(20), Le32(1), point, Le32(0x40000000), F32(1), F32(2)}),
        Cat({WStr("DS_AirBrush"), Le32(2), Le32(20), Le32(1), point, Le32(0xFFFFFFFF), F32(1)}),
    };
    for (const Bytes& bytes : cases) {
        DS_TwinklingStars stars;
        ArchiveReader reader(bytes.data(), bytes.size());
        // The header is read first and passed to the base Read. The qualified call skips the
        // twinkling stars' own fields, so the bytes go straight into the air brush part.
        EXPECT_THROW(stars.DS_AirBrush::Read(reader.Archive(), reader.Archive().ReadClassHeader()), DS_Error);
        // This holds even in the third case, where one whole point was read before the bad count.
        EXPECT_TRUE(stars.strokePoints.empty());
    }
}

class AirBrushQuads : public GeneratorDeviceTest {};

TEST_F(AirBrushQuads, EveryPointIsAQuadOfBrushSizeTimesItsSizeTurnedByItsAngle)
{
    DS_TwinklingStars stars;
    stars.brushSize.Set(20u, nullptr);
    GeneratorParticle p(D3DXVECTOR3(100.0f, 50.0f, 0.0f));
    // Size 2 times brush 20 gives a 40-unit side, that is, corners 20 from the centre.
    p.channels[GeneratorParticle::kSize] = 2.0f;
    p.channels[GeneratorParticle::kAngle] = 3.1415927f / 2.0f;
    stars.strokePoints.push_back(p);
    auto object = Build(stars);
    const auto v = Vertices(*object, 0);
    ASSERT_EQ(v.size(), 4u);
    // Unturned, the corners lie at (-20, +20), (-20, -20), (+20, +20), (+20, -20) in strip
    // order; a quarter turn takes (x, y) to (-y, x).
    const float unturned[4][2] = {{-20, 20}, {-20, -20}, {20, 20}, {20, -20}};
    for (int k = 0; k < 4; ++k) {
        // The quarter turn traced for corner 0: (-20, 20) becomes (-20, -20), so x = 100 - 20 = 80
        // and y = 50 - 20 = 30.
        EXPECT_NEAR(v[k].x, 100.0f - unturned[k][1], 1e-3f) << k;
        EXPECT_NEAR(v[k].y, 50.0f + unturned[k][0], 1e-3f) << k;
    }
    // Both edges measure brush 20 times size 2; turning the quad changes neither length.
    EXPECT_NEAR(EdgeU(v, 0), 40.0f, 1e-3f);
    EXPECT_NEAR(EdgeV(v, 0), 40.0f, 1e-3f);
}

TEST_F(AirBrushQuads, TheLevelScalesAlphaAtTheNextRebuild)
{
    // Twinkling stars rebuild every frame; the custom brush only at attach.
    struct Case {
        const char* name;
        bool custom;
        std::uint32_t afterUpdate, afterAttach;
    };
    // 255 times 0.5 is 127.5, which appears as 128. The custom brush still shows 255 after the
    // update and drops to 128 only when it is built again.
    const Case cases[] = {{"twinkling stars", false, 128, 128}, {"custom brush", true, 255, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DS_AirBrush> brush;
        if (c.custom) {
            auto custom = std::make_unique<DS_CustomAirBrush>();
            // One frame and no frame times.
            custom->customImage = FramesLink(u"dab.png", 1, {});
            brush = std::move(custom);
        } else {
            brush = std::make_unique<DS_TwinklingStars>();
        }
        brush->brushSize.Set(10u, nullptr);
        brush->strokePoints.emplace_back(D3DXVECTOR3(10.0f, 10.0f, 0.0f));
        auto object = Build(*brush);
        // Before the level changes, the first vertex is fully opaque.
        ASSERT_EQ(Alpha(Vertices(*object, 0).at(0)), 255u);
        // The level is set through the built object's generator, not through the brush itself.
        object->Generator().timing.Current()->level = 0.5f;
        object->Update(0.0f);
        EXPECT_EQ(Alpha(Vertices(*object, 0).at(0)), c.afterUpdate);
        // A second object built from the same brush already shows the 0.5 level at attach, in both
        // cases.
        auto again = Build(*brush);
        EXPECT_EQ(Alpha(Vertices(*again, 0).at(0)), c.afterAttach);
        // The level goes back to 1 through the brush after each case.
        brush->timing.Current()->level = 1.0f;
    }
}

TEST_F(AirBrushQuads, TheCustomPictureCyclesItsFramesAtTheirTimesWithItsAspect)
{
    struct Case {
        const char* name;
        std::size_t frames;
        std::vector<float> times;
        std::vector<int> expected;  // the frame after each 0.05 s step
    };
    // Tracing four frames at speed factor 1: frame 1 first shows at 0.15, the step past 0.12. It
    // then lasts 0.22 from 0.15 and gives way at 0.40, step 8. Frame 2 follows at 0.55 and frame 3
    // wraps to 0 at 0.90, so the time past each switch is not carried into the next frame.
    const Case cases[] = {
        {"four frames", 4, {0.12f, 0.22f, 0.12f, 0.32f}, {0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 0}},
        {"one frame time", 1, {0.1f}, {0, 0, 0, 0, 0, 0}},
        {"no frame times", 4, {}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS_CustomAirBrush brush;
        // The first letter of the case name picks a distinct picture path for each case; the last
        // argument, 0.5, is the picture's aspect.
        brush.customImage = FramesLink(c.name[0] == 'f' ? u"four.png" : c.name[0] == 'o' ? u"one.png" : u"none.png",
                                       c.frames, c.times, 0.5f);
        // A stored 100 gives frame speed 1, so the times are used as given.
        brush.frameSpeed.Set(100u, nullptr);
        brush.brushSize.Set(20u, nullptr);
        brush.strokePoints.emplace_back(D3DXVECTOR3(30.0f, 30.0f, 0.0f));
        auto object = Build(brush);
        auto& built = static_cast<DS_CustomAirBrush&>(object->Generator());
        const auto v = Vertices(*object, 0);
        // Width is the brush size of 20, and height is 20 times the aspect of 0.5.
        EXPECT_NEAR(EdgeU(v, 0), 20.0f, 1e-3f);
        EXPECT_NEAR(EdgeV(v, 0), 10.0f, 1e-3f) << "the picture's aspect shapes the dab";
        // The clock starts at 0, and each step below gives an absolute time 0.05 s further on.
        object->Update(0.0f);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            object->Update(0.05f * float(i + 1));
            EXPECT_EQ(int(built.customSet.currentFrame), c.expected[i]) << "after step " << i + 1;
        }
    }
}

TEST_F(AirBrushQuads, StarsTwinkleBetweenTheirSizeAndHalfAgainOnTheirClock)
{
    // A fixed seed makes the random alphas and the twinkle timing repeat from run to run.
    crt::srand(5);
    DS_TwinklingStars stars;
    stars.brushSize.Set(10u, nullptr);
    stars.twinkleSpeed.Set(0u, nullptr);  // factor 1
    DS_TwinklingStars painted;
    painted.AddStrokePoint(D3DXVECTOR3(1.0f, 2.0f, 0.0f), 3.0f, 0, 0, 0);
    ASSERT_EQ(painted.strokePoints.size(), 1u);
    EXPECT_FLOAT_EQ(painted.strokePoints.front().channels[GeneratorParticle::kSize], 3.0f);
    const float alpha = painted.strokePoints.front().channels[GeneratorParticle::kAlpha];
    // A painted point's alpha is random and stays within 0.5 to 1.
    EXPECT_TRUE(alpha >= 0.5f && alpha <= 1.0f) << alpha;
    EXPECT_EQ(painted.strokePoints.front().processes.size(), 1u) << "its twinkle";
    // These points are added directly, with no process attached, unlike the one added through
    // AddStrokePoint.
    for (int i = 0; i < 20; ++i) stars.strokePoints.emplace_back(D3DXVECTOR3(float(3 * i), 20.0f, 0.0f));
    auto object = Build(stars);
    bool flashed = false;
    for (int frame = 0; frame < 200; ++frame) {
        // 200 frames at 0.05 s run the clock to about ten seconds.
        object->Update(0.05f * float(frame));
        const auto v = Vertices(*object, 0);
        ASSERT_EQ(v.size(), 80u);
        for (std::size_t j = 0; j < 20; ++j) {
            const float side = EdgeU(v, j);
            // Brush 10 times a size from 1 to 1.5 gives sides from 10 to 15.
            EXPECT_GE(side, 10.0f - 1e-3f);
            EXPECT_LE(side, 15.0f + 1e-3f);
            // Counts as a flash only when a side goes past 10.5, so a value just above the base
            // size does not count.
            flashed = flashed || side > 10.5f;
        }
    }
    EXPECT_TRUE(flashed) << "in ten seconds some star flashed";
}

TEST_F(AirBrushQuads, PointsPastTheBatchCapAreKeptButGetNoQuad)
{
    DS_TwinklingStars stars;
    stars.brushSize.Set(1u, nullptr);
    // Three points more than one batch can draw.
    const std::size_t n = DS_ParticlesObj::kMaxQuadsPerBatch + 3;
    for (std::size_t i = 0; i < n; ++i) {
        stars.strokePoints.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        stars.strokePoints.back().channels[GeneratorParticle::kSize] = 2.0f;
    }
    auto object = Build(stars);
    // The two updates give the drawn stars' twinkles a chance to run before the checks.
    object->Update(0.0f);
    object->Update(0.5f);
    EXPECT_EQ(object->QuadCount(0), DS_ParticlesObj::kMaxQuadsPerBatch);
    auto& built = static_cast<DS_TwinklingStars&>(object->Generator());
    EXPECT_EQ(built.strokePoints.size(), n);
    EXPECT_EQ(object->Batch(0).indices.format, D3DFMT_INDEX32) << "past 16 384 quads the indices are 32-bit";
    // Only the drawn stars twinkle; the others keep their stored size and run nothing.
    std::size_t i = 0, twinkling = 0;
    for (const GeneratorParticle& p : built.strokePoints) {
        // The first kMaxQuadsPerBatch points are the drawn ones; after the increment, i is the
        // point's 1-based number for the messages.
        const bool drawn = i++ < DS_ParticlesObj::kMaxQuadsPerBatch;
        if (drawn) twinkling += p.processes.size();
        else {
            EXPECT_TRUE(p.processes.empty()) << i;
            EXPECT_EQ(p.channels[GeneratorParticle::kSize], 2.0f) << i;
        }
    }
    // Each drawn star has exactly one twinkle process.
    EXPECT_EQ(twinkling, DS_ParticlesObj::kMaxQuadsPerBatch);
}

}  // namespace
