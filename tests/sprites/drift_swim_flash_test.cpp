// Drifting, swimming and flashing sprites without a device: sparkle sizes, god-ray lean,
// fish turning only once out of the view, ghosts re-placed when their time line returns,
// birds keeping their direction, the flash pause on absolute time and its flicker on view
// time, and which kinds fade with their time line.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "sprite_bytes.h"
#include "sprites/drifting_sprites.h"
#include "sprites/flash_sprites.h"
#include "sprites/grass_constructor.h"
#include "sprites/particle_geom_array.h"
#include "sprites/static_sprites.h"
#include "sprites/swimming_sprites.h"

namespace {

using namespace spritefix;

class DriftSwimFlash : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    void SetUp() override { crt::srand(11); }
    CanvasDocument canvas;  // 800 x 600
};

// A still frame: no view step, the edges of the canvas, absolute time t.
void StillFrame(DS_ViewObjCtrl& owner, float t)
{
    owner.viewStep = 0.0f;
    owner.viewLast = t;
    owner.stepEdges = owner.ViewEdges();
}

TEST_F(DriftSwimFlash, SparkleHalfSizesGrowWithAlpha)
{
    DS_SparkleConstructor sparkle;
    sparkle.size.Assign(40);  // e = 40 x 1 x 0.25 = 10
    StillFrame(sparkle, 0.0f);
    struct Case {
        float alpha, halfWidth, halfHeight;
    };
    for (const Case& c : {Case{0.0f, 10.0f, 10.0f}, Case{0.5f, 15.0f, 13.75f}, Case{1.0f, 20.0f, 20.0f}}) {
        SCOPED_TRACE(c.alpha);
        SpriteParticle s;
        s.alpha = c.alpha;
        sparkle.UpdateSprite(s);
        EXPECT_FLOAT_EQ(s.halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(s.halfHeight, c.halfHeight);
    }
}

TEST_F(DriftSwimFlash, AGodRayLeansByItsAngleAndStandsUprightWhereTheTangentIsZero)
{
    struct Case {
        std::uint32_t angle;
        float lean;
    };
    const Case cases[] = {{90, 0.0f}, {45, -1.0f}, {135, 1.0f}, {270, 0.0f}, {0, 0.0f}, {180, 0.0f}, {360, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        DS_GodRayConstructor ray;
        ray.angle.Assign(c.angle);
        ray.size.Assign(30);
        SpriteParticle s;
        ray.InitSprite(s);
        EXPECT_NEAR(s.axisY.x, c.lean, 1e-5f);
        EXPECT_EQ(s.axisY.y, 1.0f);
        EXPECT_EQ(s.axisX, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        // A band the full canvas height, centred down the view.
        EXPECT_EQ(s.halfHeight, 300.0f);
        EXPECT_EQ(s.position.y, 300.0f);
        EXPECT_EQ(s.halfWidth, 15.0f);
    }
}

// A fish of 20 x 20 swimming left at 80 pixels per second, just inside the left edge.
struct LeftSwimmer {
    LeftSwimmer()
    {
        fish.size.Assign(20);
        array.Bind(&fish);
        SpriteParticle& s = array.sprites[0];
        s.position = {30.0f, 300.0f, 0.0f};
        s.kindWords[0] = -80.0f;
        s.kindWords[1] = 0.0f;
        s.halfWidth = -10.0f;
        s.halfHeight = 10.0f;
        // No new course while the test runs.
        s.kindTime = 1e9f;
    }
    DS_FishConstructor fish;
    ParticleGeomArray array;
};

TEST_F(DriftSwimFlash, AFishLeavesTheViewWhollyBeforeItTurnsAndThenFacesRight)
{
    LeftSwimmer one;
    SpriteParticle& s = one.array.sprites[0];
    float t = 0.0f;
    bool turned = false;
    for (int frame = 0; frame < 40 && !turned; ++frame) {
        one.array.Step(t += 0.05f);
        turned = s.kindWords[0] > 0.0f;
        if (!turned) {
            // Still mirrored, and still touching the view (or just at its edge).
            EXPECT_LT(s.halfWidth, 0.0f);
            EXPECT_GE(s.position.x + 10.0f, 0.0f);
        } else {
            EXPECT_LT(s.position.x + 10.0f, 0.0f) << "wholly out before turning";
        }
    }
    ASSERT_TRUE(turned);
    EXPECT_EQ(s.kindWords[0], 80.0f);
    EXPECT_EQ(s.halfWidth, 10.0f);
    EXPECT_TRUE(one.fish.waiting);
}

TEST_F(DriftSwimFlash, AFishBouncesAsSoonAsItTouchesTheTopOrBottom)
{
    DS_FishConstructor fish;
    StillFrame(fish, 0.0f);
    struct Case {
        float y, vy, expected;
    };
    for (const Case& c : {Case{5.0f, -20.0f, 20.0f}, Case{595.0f, 20.0f, -20.0f}, Case{300.0f, -20.0f, -20.0f}}) {
        SCOPED_TRACE(c.y);
        SpriteParticle s;
        s.position = {400.0f, c.y, 0.0f};
        s.halfWidth = s.halfHeight = 10.0f;
        s.kindWords[1] = c.vy;
        fish.UpdateSprite(s);
        EXPECT_EQ(s.kindWords[1], c.expected);
    }
}

TEST_F(DriftSwimFlash, OnlyTheFirstGhostIsPlacedAnewWhenItsTimeLineComesBack)
{
    DS_GhostConstructor ghost;
    ghost.count.Assign(3);
    ghost.size.Assign(20);
    ParticleGeomArray array;
    array.Bind(&ghost);
    ZQI_Timing& line = *ghost.timing.Current();
    StillFrame(ghost, 0.0f);
    auto updateAll = [&] {
        for (SpriteParticle& s : array.sprites) ghost.UpdateSprite(s);
    };
    std::vector<D3DXVECTOR3> placed;
    for (const SpriteParticle& s : array.sprites) placed.push_back(s.position);

    line.state = ZQI_Timing::kOff;
    line.level = 0.0f;
    updateAll();
    EXPECT_TRUE(ghost.pending);
    for (std::size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(array.sprites[i].position, placed[i]);
    EXPECT_EQ(array.sprites[0].alpha, 0.0f);

    line.state = ZQI_Timing::kFadingIn;
    line.level = 0.25f;
    updateAll();
    EXPECT_FALSE(ghost.pending);
    EXPECT_NE(array.sprites[0].position, placed[0]);
    EXPECT_EQ(array.sprites[1].position, placed[1]);
    EXPECT_EQ(array.sprites[2].position, placed[2]);
    for (const SpriteParticle& s : array.sprites) EXPECT_EQ(s.alpha, 0.25f);
}

TEST_F(DriftSwimFlash, ABirdBelowSeventyPercentSpeedsUpInTheDirectionItHad)
{
    DS_BirdConstructor bird;  // top speeds 80 across, 50 up and down
    StillFrame(bird, 0.0f);
    struct Case {
        const char* what;
        float vx, vy;
        float vyAfter;
        int vxSign;
    };
    const Case cases[] = {
        {"slow climb", 60.0f, -10.0f, -(10.0f * 0.3f / 0.7f + 35.0f), 1},
        {"slow fall", 60.0f, 10.0f, 10.0f * 0.3f / 0.7f + 35.0f, 1},
        {"fast climb", 60.0f, -40.0f, -40.0f, 1},
        {"slow to the left", -10.0f, -40.0f, -40.0f, -1},
        {"slow to the right", 10.0f, 40.0f, 40.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpriteParticle s;
        s.position = {400.0f, 300.0f, 0.0f};
        s.halfWidth = s.halfHeight = 10.0f;
        s.kindWords[0] = c.vx;
        s.kindWords[1] = c.vy;
        bird.UpdateSprite(s);
        EXPECT_FLOAT_EQ(s.kindWords[1], c.vyAfter);
        const float speed = std::fabs(s.kindWords[0]);
        EXPECT_EQ(s.kindWords[0] > 0.0f ? 1 : -1, c.vxSign);
        EXPECT_GE(speed, std::min(std::fabs(c.vx), 56.0f));
        EXPECT_LE(speed, 80.0f);
    }
}

TEST_F(DriftSwimFlash, ASlowlyClimbingBirdDoesNotSinkToTheBottom)
{
    DS_BirdConstructor bird;
    bird.size.Assign(20);
    ParticleGeomArray array;
    array.Bind(&bird);
    SpriteParticle& s = array.sprites[0];
    s.position = {400.0f, 500.0f, 0.0f};
    s.kindWords[0] = 70.0f;
    s.kindWords[1] = -5.0f;
    s.kindTime = 1e9f;
    float t = 0.0f;
    for (int frame = 0; frame < 10; ++frame) array.Step(t += 0.1f);
    EXPECT_LT(s.position.y, 480.0f);
    EXPECT_LT(s.kindWords[1], 0.0f);
}

// A flash about to end at absolute time t0: its next update takes it below 0.
struct EndingFlash {
    EndingFlash(std::uint32_t min, std::uint32_t max)
    {
        lighting.minPause.Assign(min);
        lighting.maxPause.Assign(max);
        lighting.size.Assign(20);
        s.alpha = 0.1f;
        s.halfWidth = s.halfHeight = 10.0f;
    }
    // One update at absolute time t, with view time standing still (no flicker draw).
    void At(float t, float viewStep)
    {
        lighting.viewLast = t;
        lighting.viewStep = viewStep;
        lighting.UpdateSprite(s);
    }
    DS_LightingConstructor lighting;
    SpriteParticle s;
};

TEST_F(DriftSwimFlash, TheFlashPauseIsKeptToTheHundredthOfASecondOfAbsoluteTime)
{
    struct Case {
        std::uint32_t min, max;
        unsigned seed;
        float wait;
    };
    // Seed 1 makes 41 the first draw: 100 + 41 mod 201.
    const Case cases[] = {
        {100, 100, 1, 1.0f}, {150, 150, 1, 1.5f}, {50, 50, 1, 0.5f}, {100, 300, 1, 1.41f}, {300, 100, 1, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        EndingFlash flash(c.min, c.max);
        crt::srand(c.seed);
        const float t0 = 10.0f;
        flash.At(t0, 0.1f);
        ASSERT_EQ(flash.s.alpha, 0.0f);
        EXPECT_FLOAT_EQ(flash.s.pause, c.wait);
        EXPECT_EQ(flash.s.kindTime, t0);
        flash.At(t0 + c.wait - 0.01f, 0.0f);
        EXPECT_EQ(flash.s.alpha, 0.0f) << "still waiting";
        flash.At(t0 + c.wait + 0.01f, 0.0f);
        EXPECT_EQ(flash.s.alpha, 1.0f) << "flashes again";
    }
}

TEST_F(DriftSwimFlash, TheFlickerRunsOnViewTime)
{
    EndingFlash flash(100, 100);
    flash.s.alpha = 0.9f;
    flash.lighting.viewTime = 5.0f;
    flash.s.kindTime = 5.0f;
    // Much absolute time, little view time: no flicker draw.
    flash.At(100.0f, 0.01f);
    EXPECT_FLOAT_EQ(flash.s.alpha, 0.84f);
    EXPECT_EQ(flash.s.kindTime, 5.0f);
    // A sixth of a second of view time, and the flicker is drawn.
    flash.lighting.viewTime = 5.16f;
    crt::srand(1);  // 41, odd: on again
    flash.At(100.0f, 0.01f);
    EXPECT_EQ(flash.s.kindTime, 5.16f);
    EXPECT_EQ(flash.s.alpha, 1.0f);
}

TEST_F(DriftSwimFlash, ANewFlashShowsOnItsFirstUpdate)
{
    DS_LightingConstructor lighting;
    lighting.size.Assign(40);
    ParticleGeomArray array;
    array.Bind(&lighting);
    const SpriteParticle& s = array.sprites[0];
    EXPECT_EQ(s.alpha, 0.0f);
    array.Step(0.05f);
    EXPECT_EQ(s.alpha, 1.0f);
    array.Step(0.1f);
    EXPECT_NEAR(s.alpha, 1.0f - 6.0f * 0.05f, 1e-5f) << "fading";
    // Placed inside the view, half a sprite from every edge.
    EXPECT_GE(s.position.x, 20.0f - 1e-3f);
    EXPECT_LE(s.position.x, 780.0f + 1e-3f);
    EXPECT_NEAR(std::hypot(s.axisX.x, s.axisX.y), 1.0f, 1e-5f);
}

TEST_F(DriftSwimFlash, FlashesGrassAndFlowersFadeByTheirOwnRules)
{
    DS_LightingConstructor lighting;
    DS_GrassConstructor grass;
    DS_FlowerConstructor flower;
    DS_FishConstructor fish;
    struct Case {
        const char* what;
        DS_BaseSpriteProp* kind;
        std::int32_t mode;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"flash, mode 1", &lighting, 1, 0xFF102030u},
        {"grass, mode 1", &grass, 1, 0x7F102030u},
        {"grass, mode 2", &grass, 2, 0xFF102030u},
        {"flower, mode 1", &flower, 1, 0x7F102030u},
        {"flower, mode 0", &flower, 0, 0xFF102030u},
        {"fish, mode 2", &fish, 2, 0x7F102030u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.kind->timing.mode.Assign(c.mode);
        c.kind->timing.Current()->level = 0.5f;
        EXPECT_EQ(c.kind->FadeColor(0xFF102030u), c.expected);
    }
}

TEST_F(DriftSwimFlash, FogTurnsBackInsideTheViewAndSpinsWithoutRestarting)
{
    DS_FogConstructor fog;
    StillFrame(fog, 0.0f);
    fog.viewStep = 0.1f;
    SpriteParticle s;
    fog.InitSprite(s);
    s.position = {810.0f, 610.0f, 0.0f};
    s.kindWords[0] = 30.0f;
    s.kindWords[1] = 30.0f;
    s.alpha = 0.21f;
    s.speed = -1.0f;
    fog.UpdateSprite(s);
    EXPECT_EQ(s.kindWords[0], -30.0f);
    EXPECT_EQ(s.kindWords[1], -30.0f);
    // Below kind value A it turns back, where it is.
    EXPECT_EQ(s.alpha, 0.2f);
    EXPECT_EQ(s.speed, 1.0f);
    EXPECT_FLOAT_EQ(s.position.x, 813.0f);
    // Turned a little, still of unit length.
    EXPECT_NEAR(std::hypot(s.axisX.x, s.axisX.y), 1.0f, 1e-5f);
    EXPECT_LE(std::fabs(s.axisX.y), 0.0041f);
}

}  // namespace
