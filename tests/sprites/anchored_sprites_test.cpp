// Anchored sprites without a device: the static object's turned placement, grass and flowers
// swaying about a fixed base (and standing upright without amplitude or where the sway
// reaches the horizontal), and discharge frames that never repeat.
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "sprite_bytes.h"
#include "sprites/grass_constructor.h"
#include "sprites/particle_geom_array.h"
#include "sprites/sprite_geometry.h"
#include "sprites/static_sprites.h"

namespace {

using namespace spritefix;

// Registers the player readers once for the whole suite, and seeds the C runtime sequence with 5
// before each test, so any draws the sprites make from that sequence repeat from run to run.
class AnchoredSprites : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    void SetUp() override { crt::srand(5); }
    CanvasDocument canvas;  // 800 x 600
};

// The middle of the sprite's bottom edge (axis Y points down the picture).
D3DXVECTOR3 BaseOf(const SpriteParticle& s)
{
    // Moves half the height along axisY from the centre. For example, an upright sprite at (200,
    // 150) with axisY (0, 1) and halfHeight 20 has its base at (200, 170).
    return {s.position.x + s.halfHeight * s.axisY.x, s.position.y + s.halfHeight * s.axisY.y, 0.0f};
}

// The middle of its top edge.
D3DXVECTOR3 TopOf(const SpriteParticle& s)
{
    return {s.position.x - s.halfHeight * s.axisY.x, s.position.y - s.halfHeight * s.axisY.y, 0.0f};
}

TEST_F(AnchoredSprites, AStaticObjectsPlacementIsTheBoxAroundItsTurnedPicture)
{
    struct Case {
        std::uint32_t angle;
        int left, right, top, bottom;
    };
    // A 100 x 40 picture around (200, 150).
    for (const Case& c : {Case{0, 150, 250, 130, 170}, Case{90, 180, 220, 100, 200}, Case{180, 150, 250, 130, 170}}) {
        SCOPED_TRACE(c.angle);
        DS_StatObjConstructor stat;
        stat.size.Assign(100);
        stat.textureAspect = 0.4f;
        stat.angle.Assign(c.angle);
        stat.placement.extra1.value = 200;
        stat.placement.extra2.value = 150;
        ParticleGeomArray array;
        array.Bind(&stat);
        const SpriteParticle& s = array.sprites[0];
        EXPECT_EQ(s.position, D3DXVECTOR3(200.0f, 150.0f, 0.0f));
        EXPECT_EQ(stat.placement.left.value, c.left);
        EXPECT_EQ(stat.placement.right.value, c.right);
        EXPECT_EQ(stat.placement.top.value, c.top);
        EXPECT_EQ(stat.placement.bottom.value, c.bottom);
        // Corner 0 is the box's left-bottom and corner 3 its right-top, both in whole pixels.
        QuadGeometry quad;
        stat.GetViewQuad(quad);
        EXPECT_EQ(quad.corners[0].x, float(c.left));
        EXPECT_EQ(quad.corners[0].y, float(c.bottom));
        EXPECT_EQ(quad.corners[3].x, float(c.right));
        EXPECT_EQ(quad.corners[3].y, float(c.top));
        // The hit test counts the left-bottom corner as inside, while one pixel past the right
        // edge or above the top is outside.
        EXPECT_TRUE(stat.HitTest(float(c.left), float(c.bottom)));
        EXPECT_FALSE(stat.HitTest(float(c.right) + 1.0f, 150.0f));
        EXPECT_FALSE(stat.HitTest(200.0f, float(c.top) - 1.0f));
    }
}

TEST_F(AnchoredSprites, TurningCounterClockwiseOnTheScreen)
{
    DS_StatObjConstructor stat;
    stat.size.Assign(100);
    stat.angle.Assign(90);
    ParticleGeomArray array;
    array.Bind(&stat);
    // The picture's right side points up the screen.
    EXPECT_NEAR(array.sprites[0].axisX.x, 0.0f, 1e-6f);
    EXPECT_NEAR(array.sprites[0].axisX.y, -1.0f, 1e-6f);
}

TEST_F(AnchoredSprites, GrassRootsStayOnTheBottomEdgeWhileTheTopsSway)
{
    DS_GrassConstructor grass;
    grass.count.Assign(20);
    grass.size.Assign(60);
    grass.amplitude = 20.0f;
    // On the 800 x 600 canvas, viewLeft 0.25 gives x 200 and viewBottom 0.75 gives y 450.
    grass.viewLeft = 0.25f;  // the view: 200..800 across, 0..450 down
    grass.viewBottom = 0.75f;
    ParticleGeomArray array;
    array.Bind(&grass);
    std::vector<float> roots;
    for (const SpriteParticle& s : array.sprites) {
        roots.push_back(s.position.x);
        EXPECT_GE(s.position.x, 200.0f);
        EXPECT_NEAR(BaseOf(s).y, 450.0f, 1e-3f);
    }
    std::vector<float> firstTops;
    float t = 0.0f;
    for (int frame = 0; frame < 12; ++frame) {
        // Step takes absolute time, growing by 0.1 s each frame. The roots recorded before the
        // first step must stay put through all 12 frames.
        array.Step(t += 0.1f);
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const SpriteParticle& s = array.sprites[i];
            EXPECT_NEAR(BaseOf(s).x, roots[i], 1e-3f);
            EXPECT_NEAR(BaseOf(s).y, 450.0f, 1e-3f);
            // At most the amplitude from upright.
            EXPECT_LE(std::fabs(s.axisY.x), std::tan(20.0f * kSpriteDegrees) + 1e-5f);
            if (frame == 0) firstTops.push_back(TopOf(s).x);
        }
    }
    int moved = 0;
    // A blade counts as moved when its top shifted more than 2 pixels between the first and last
    // frame. More than 10 of the 20 blades must have moved.
    for (std::size_t i = 0; i < roots.size(); ++i) moved += std::fabs(TopOf(array.sprites[i]).x - firstTops[i]) > 2.0f;
    EXPECT_GT(moved, 10);
}

TEST_F(AnchoredSprites, AFlowersBaseStaysAtItsPlacedPointWhileItSways)
{
    DS_FlowerConstructor flower;
    flower.size.Assign(80);
    flower.amplitude = 25.0f;
    flower.angle.Assign(30);
    flower.placement.extra1.value = 300;
    flower.placement.extra2.value = 200;
    ParticleGeomArray array;
    array.Bind(&flower);
    const SpriteParticle& s = array.sprites[0];
    // Taken right after Bind, before any Step, this is the fixed point every later frame's base is
    // checked against.
    const D3DXVECTOR3 placedBase = BaseOf(s);
    float t = 0.0f, lowest = 1.0f, highest = -1.0f;
    for (int frame = 0; frame < 30; ++frame) {
        array.Step(t += 0.1f);
        EXPECT_NEAR(BaseOf(s).x, placedBase.x, 1e-3f);
        EXPECT_NEAR(BaseOf(s).y, placedBase.y, 1e-3f);
        const D3DXVECTOR3 top = TopOf(s);
        // The lean is the top's horizontal offset divided by the size of 80. Over 30 frames (3 s)
        // its range must exceed 0.3.
        const float lean = (top.x - placedBase.x) / 80.0f;
        lowest = std::min(lowest, lean), highest = std::max(highest, lean);
    }
    EXPECT_GT(highest - lowest, 0.3f) << "the top swayed";
}

// With amplitude 0, axisY stays exactly (0, 1). The grass root keeps its first x, and the flower
// keeps its placed x of 100.
TEST_F(AnchoredSprites, WithoutAmplitudeGrassAndFlowersStandUpright)
{
    DS_GrassConstructor grass;
    grass.amplitude = 0.0f;
    grass.size.Assign(40);
    DS_FlowerConstructor flower;
    flower.amplitude = 0.0f;
    flower.size.Assign(40);
    flower.placement.extra1.value = 100;
    flower.placement.extra2.value = 100;
    ParticleGeomArray grassArray, flowerArray;
    grassArray.Bind(&grass);
    flowerArray.Bind(&flower);
    const float root = grassArray.sprites[0].position.x;
    float t = 0.0f;
    for (int frame = 0; frame < 8; ++frame) {
        grassArray.Step(t += 0.13f);
        flowerArray.Step(t);
        for (const SpriteParticle* s : {&grassArray.sprites[0], &flowerArray.sprites[0]}) {
            EXPECT_NEAR(s->axisY.x, 0.0f, 1e-6f);
            EXPECT_EQ(s->axisY.y, 1.0f);
        }
        EXPECT_NEAR(grassArray.sprites[0].position.x, root, 1e-4f);
        EXPECT_NEAR(flowerArray.sprites[0].position.x, 100.0f, 1e-4f);
    }
}

TEST_F(AnchoredSprites, ASwayReachingTheHorizontalStandsUprightInsteadOfReachingInfinity)
{
    struct Case {
        float sway, amplitude, lean;
    };
    // Expected leans for LeanOfSway(sway, amplitude): 1 x 45 gives 1 and -1 x 45 gives -1.
    // Products that reach 90 degrees either way, such as 1 x 90 or 0.5 x 180, give 0 (upright),
    // and so does a NaN amplitude.
    const Case cases[] = {
        {0.0f, 90.0f, 0.0f}, {1.0f, 90.0f, 0.0f}, {-1.0f, 90.0f, 0.0f}, {1.0f, 45.0f, 1.0f}, {-1.0f, 45.0f, -1.0f},
        {0.5f, 180.0f, 0.0f}, {-0.5f, 180.0f, 0.0f}, {1.0f, NAN, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sway << " x " << c.amplitude);
        EXPECT_NEAR(LeanOfSway(c.sway, c.amplitude), c.lean, 1e-5f);
    }
    // A grass blade through a whole sway of amplitude 90 keeps finite vertices.
    DS_GrassConstructor grass;
    grass.amplitude = 90.0f;
    grass.size.Assign(40);
    ParticleGeomArray array;
    array.Bind(&grass);
    float t = 0.0f;
    // Eighty frames of 0.1 s cover 8 s of sway. Each step must leave the position and the axis
    // finite.
    for (int frame = 0; frame < 80; ++frame) {
        array.Step(t += 0.1f);
        EXPECT_TRUE(std::isfinite(array.sprites[0].position.x));
        EXPECT_TRUE(std::isfinite(array.sprites[0].axisY.x));
    }
}

TEST_F(AnchoredSprites, DischargeFramesNeverRepeatAndOneFrameDoesNotHang)
{
    DS_DischargeConstructor discharge;
    discharge.frameCount = 4;
    std::set<std::uint32_t> seen;
    std::uint32_t frame = 0;
    // Each of 200 draws must differ from the previous frame and stay below 4, and over the run all
    // 4 frames must appear.
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t next = discharge.NextFrame(frame);
        EXPECT_NE(next, frame);
        EXPECT_LT(next, 4u);
        seen.insert(next);
        frame = next;
    }
    EXPECT_EQ(seen.size(), 4u);
    // With 0 or 1 frames there is no other frame to pick, so NextFrame(0) must return 0 rather
    // than keep drawing.
    for (std::uint32_t frames : {0u, 1u}) {
        SCOPED_TRACE(frames);
        discharge.frameCount = frames;
        EXPECT_EQ(discharge.NextFrame(0), 0u);
    }
}

}  // namespace
