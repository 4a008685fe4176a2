// Sprites without a device: the edge rules, the view rectangle, the two clocks, the count
// listener, flow and rain motion.
#include <gtest/gtest.h>

#include "particles/engine/particle/spawn_budget.h"
#include "platform/win32/crt_rand.h"
#include "sprite_bytes.h"
#include "sprites/flow_constructor.h"
#include "sprites/particle_geom_array.h"

namespace {

using namespace spritefix;

// Each test seeds the C runtime generator with 7, so random placements such as a wrap position
// repeat from run to run. It also keeps an 800 x 600 canvas document current, which gives the view
// edges the rules and the view rectangle work against.
class SpriteMotion : public ::testing::Test {
protected:
    void SetUp() override { crt::srand(7); }
    CanvasDocument canvas;  // 800 x 600
};

// A 20 x 20 sprite at (x, y), unmoved by anything but the rule.
SpriteParticle Sprite(float x, float y)
{
    SpriteParticle s;
    s.position = {x, y, 0.0f};
    s.halfWidth = s.halfHeight = 10.0f;
    // sx and sy start at 1, so the reflect and pause tests can see a rule flip one of them to -1.
    s.sx = s.sy = 1.0f;
    return s;
}

// One frame of the rule as the flow runs it: the view clock moves by step first.
bool Frame(DS_BoundControl& rule, SpriteParticle& s, DS_FlowConstructor& owner, float step)
{
    // The order matters: the step and the view time move first and the edges are worked out again,
    // so Apply sees this frame's clock and edges. The result is Apply's: true while the rule is
    // acting on the sprite at this edge.
    owner.viewStep = step;
    owner.viewTime += step;
    owner.stepEdges = owner.ViewEdges();
    return rule.Apply(s, owner);
}

// The sprite at y = -20 with half-size 10 spans -30 .. -10, so it lies wholly above the top edge
// at 0. With no fade or delay set, each stage of the wrap takes exactly one 0.05 s frame.
TEST_F(SpriteMotion, WrapGoesThroughSixFramesWithoutDelaysOrFades)
{
    DS_FlowConstructor owner;
    DS_BoundControl& top = owner.top;
    SpriteParticle s = Sprite(400.0f, -20.0f);  // wholly above the view
    struct Expect {
        const char* what;
        int edgeState;
        float alpha;
        bool held;
        int reentered;
    };
    const Expect frames[] = {
        {"the rule starts", 0, 1.0f, false, 0},
        {"alpha becomes 0", 0, 0.0f, false, 0},
        {"the wait is armed and the sprite held", -1, 0.0f, true, 0},
        {"placed just below the bottom edge", 0, 0.0f, true, 1},
        {"released with alpha 1", 0, 1.0f, false, 1},
        {"the rule ends", -1, 1.0f, false, 0},
    };
    for (const Expect& e : frames) {
        SCOPED_TRACE(e.what);
        EXPECT_TRUE(Frame(top, s, owner, 0.05f));
        EXPECT_EQ(s.edgeState, e.edgeState);
        EXPECT_EQ(s.alpha, e.alpha);
        EXPECT_EQ(s.held, e.held);
        EXPECT_EQ(s.reentered, e.reentered);
    }
    // 600 + 10 - 1 = 609 puts the sprite's top side at 599, one pixel inside the bottom edge.
    EXPECT_EQ(s.position.y, 600.0f + 10.0f - 1.0f);
    // The test checks only that x lands somewhere within the 800-pixel width, not where.
    EXPECT_GE(s.position.x, 0.0f);
    EXPECT_LE(s.position.x, 800.0f);
    // Back inside the rule no longer applies at this edge.
    EXPECT_FALSE(Frame(top, s, owner, 0.05f));
}

TEST_F(SpriteMotion, WrapAndPauseWaitUntilTheSpriteIsWhollyBeyondTheEdgeReflectOnlyUntilItTouches)
{
    // 20 x 20 sprites: half over an edge, wholly beyond it, or well inside the 800 x 600 view.
    struct Case {
        const char* what;
        // This member pointer picks which of the owner's four edge rules the case runs.
        DS_BoundControl DS_FlowConstructor::*edge;
        float x, y;
        bool wrapOrPause, reflect;
    };
    // With half-size 10: y = 5 spans -5 .. 15 and touches the top, y = -11 spans -21 .. -1 and
    // lies wholly beyond it, and y = 11 spans 1 .. 21, one pixel inside. So reflect acts on
    // touching or beyond, wrap and pause act only beyond, and no mode acts on the inside cases.
    const Case cases[] = {
        {"half over the top", &DS_FlowConstructor::top, 400, 5, false, true},
        {"beyond the top", &DS_FlowConstructor::top, 400, -11, true, true},
        {"half over the bottom", &DS_FlowConstructor::bottom, 400, 595, false, true},
        {"beyond the bottom", &DS_FlowConstructor::bottom, 400, 611, true, true},
        {"half over the left", &DS_FlowConstructor::left, 5, 300, false, true},
        {"beyond the left", &DS_FlowConstructor::left, -11, 300, true, true},
        {"half over the right", &DS_FlowConstructor::right, 795, 300, false, true},
        {"beyond the right", &DS_FlowConstructor::right, 811, 300, true, true},
        {"inside, near the top", &DS_FlowConstructor::top, 400, 11, false, false},
        {"inside, near the right", &DS_FlowConstructor::right, 789, 300, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int mode : {DS_BoundControl::kWrap, DS_BoundControl::kReflect, DS_BoundControl::kPause}) {
            SCOPED_TRACE(mode);
            // A fresh owner for each mode, so no rule state from one mode carries into the next.
            DS_FlowConstructor owner;
            DS_BoundControl& rule = owner.*c.edge;
            rule.mode.Assign(mode);
            SpriteParticle s = Sprite(c.x, c.y);
            EXPECT_EQ(Frame(rule, s, owner, 0.05f), mode == DS_BoundControl::kReflect ? c.reflect : c.wrapOrPause);
        }
    }
}

TEST_F(SpriteMotion, FadesAndDelaysStretchTheWrapOverViewTime)
{
    DS_FlowConstructor owner;
    DS_BoundControl& right = owner.right;
    right.fadeOutTime.Assign(200);  // 0.2 s
    right.fadeInTime.Assign(100);
    right.delayMin.Assign(100);
    right.delayMax.Assign(100);
    // At x = 900 the sprite spans 890 .. 910, wholly past the right edge at 800.
    SpriteParticle s = Sprite(900.0f, 300.0f);
    Frame(right, s, owner, 0.1f);  // starts
    Frame(right, s, owner, 0.1f);
    // The first frame only starts the rule. After one 0.1 s frame of fading, alpha is 1 - 0.1 /
    // 0.2 = 0.5, and after the next it is 0.
    EXPECT_FLOAT_EQ(s.alpha, 0.5f);
    Frame(right, s, owner, 0.1f);
    EXPECT_FLOAT_EQ(s.alpha, 0.0f);
    Frame(right, s, owner, 0.1f);  // the wait is armed
    Frame(right, s, owner, 0.1f);  // wrapped to the left
    // -10 + 1 = -9 puts the sprite's right side at 1, one pixel inside the left edge.
    EXPECT_EQ(s.position.x, 0.0f - 10.0f + 1.0f);
    Frame(right, s, owner, 0.05f);  // still waiting: 0.05 s of 0.1
    EXPECT_TRUE(s.held);
    Frame(right, s, owner, 0.1f);
    EXPECT_FALSE(s.held);
    EXPECT_FLOAT_EQ(s.alpha, 1.0f);
}

TEST_F(SpriteMotion, ReflectNegatesOnceAndClampsOnePixelInside)
{
    DS_FlowConstructor owner;
    DS_BoundControl& left = owner.left;
    left.mode.Assign(DS_BoundControl::kReflect);
    // x = 5 spans -5 .. 15. The first frame negates sx, the second clamps x to 11 so the left side
    // sits at 1, and the third finds nothing to do. sx stays -1, so it is negated once and not
    // flipped back.
    SpriteParticle s = Sprite(5.0f, 300.0f);  // reaches over the left edge
    EXPECT_TRUE(Frame(left, s, owner, 0.1f));
    EXPECT_EQ(s.sx, -1.0f);
    EXPECT_TRUE(Frame(left, s, owner, 0.1f));
    EXPECT_EQ(s.position.x, 11.0f);
    EXPECT_EQ(s.edgeState, -1);
    EXPECT_FALSE(Frame(left, s, owner, 0.1f));
    EXPECT_EQ(s.sx, -1.0f);
}

TEST_F(SpriteMotion, PauseReversesAndHoldsUntilTheDelayHasPassed)
{
    DS_FlowConstructor owner;
    DS_BoundControl& bottom = owner.bottom;
    bottom.mode.Assign(DS_BoundControl::kPause);
    bottom.delayMin.Assign(100);
    bottom.delayMax.Assign(100);
    // y = 640 spans 630 .. 650, past the 600 .. 610 band. The first frame reverses sy and holds
    // the sprite, and the second pulls it back to 609.
    SpriteParticle s = Sprite(400.0f, 640.0f);  // wholly below, beyond the band
    EXPECT_TRUE(Frame(bottom, s, owner, 0.04f));
    EXPECT_EQ(s.sy, -1.0f);
    EXPECT_TRUE(s.held);
    EXPECT_TRUE(Frame(bottom, s, owner, 0.04f));
    EXPECT_EQ(s.position.y, 600.0f + 10.0f - 1.0f);  // into the band one half-size beyond
    // Steps of 0.04 s run against a 0.1 s delay: the sprite is still held after the third frame
    // and released by the fourth.
    Frame(bottom, s, owner, 0.04f);
    EXPECT_TRUE(s.held);
    Frame(bottom, s, owner, 0.04f);
    EXPECT_FALSE(s.held);
}

TEST_F(SpriteMotion, TheViewRectangleFollowsTheCanvas)
{
    DS_FlowConstructor flow;
    // The rectangle is kept in canvas pixels, and fractions are derived from it: a right edge of
    // 400 on the 800 canvas gives viewRight 0.5. The view quad comes back in pixels.
    EXPECT_EQ(flow.viewRect.left.value, 0);
    EXPECT_EQ(flow.viewRect.right.value, 800);
    EXPECT_EQ(flow.viewRect.bottom.value, 600);
    flow.viewRect.right.Set(400, nullptr);
    EXPECT_EQ(flow.viewRight, 0.5f);
    QuadGeometry quad;
    flow.GetViewQuad(quad);
    EXPECT_EQ(quad.corners[0].y, 600.0f);
    EXPECT_EQ(quad.corners[3].x, 400.0f);
    // A copy's pixels follow its own fractions.
    DS_FlowConstructor copy(flow);
    // Left 200 of 800 gives 0.25 on the copy only, so the copy does not share its fractions with
    // the original.
    copy.viewRect.left.Set(200, nullptr);
    EXPECT_EQ(copy.viewLeft, 0.25f);
    EXPECT_EQ(flow.viewLeft, 0.0f);
}

TEST_F(SpriteMotion, ABackwardJumpMovesTheViewClockNotTheSpriteClock)
{
    DS_FlowConstructor flow;
    flow.viewSpeed.Assign(100);  // factor 2
    flow.speed.Set(50, nullptr);  // factor 0.5
    for (float t : {0.5f, 1.0f}) {
        flow.StepViewClock(t);
        flow.StepSpriteClock(t);
    }
    // Each 0.5 s gap is cut to 0.2 s. Times the view factor 2 that is 0.4 per step, 0.8 in all;
    // times the sprite factor 0.5 it is 0.1 per step, 0.2 in all.
    EXPECT_FLOAT_EQ(flow.viewTime, 0.8f);  // two steps of at most 0.2 s
    EXPECT_FLOAT_EQ(flow.spriteTime, 0.2f);
    // Time goes back from 1.0 to 0.9. The test expects the view clock to step 0.2 anyway while the
    // sprite clock steps 0.
    flow.StepViewClock(0.9f);
    flow.StepSpriteClock(0.9f);
    EXPECT_FLOAT_EQ(flow.viewStep, 0.2f);
    EXPECT_FLOAT_EQ(flow.spriteStep, 0.0f);
    flow.Restart();
    EXPECT_EQ(flow.viewTime, 0.0f);
}

TEST_F(SpriteMotion, CountChangesKeepTheFirstSprites)
{
    DS_FlowConstructor flow;
    flow.count.Assign(3);
    ParticleGeomArray array;
    // Bind sizes the sprites from count and follows later Set calls on count. Growing keeps the
    // existing sprites in front, and shrinking drops them from the back.
    array.Bind(&flow);
    ASSERT_EQ(array.sprites.size(), 3u);
    std::vector<float> xs;
    for (const SpriteParticle& s : array.sprites) xs.push_back(s.position.x);
    flow.count.Set(5, nullptr);
    ASSERT_EQ(array.sprites.size(), 5u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(array.sprites[i].position.x, xs[i]);
    flow.count.Set(2, nullptr);
    ASSERT_EQ(array.sprites.size(), 2u);
    EXPECT_EQ(array.sprites[1].position.x, xs[1]);
    // A count past the bound keeps the bound.
    flow.count.Set(0xFFFFFFFFu, nullptr);
    EXPECT_EQ(array.sprites.size(), DS_BaseSpriteProp::kMaxSprites);
    flow.count.Set(0, nullptr);
    EXPECT_TRUE(array.sprites.empty());
    EXPECT_EQ(array.DrawCount(), 0u);
}

// A flow of one sprite at the centre of the view, size factor 1, no wander.
struct OneFlowSprite {
    explicit OneFlowSprite(std::uint32_t direction)
    {
        flow.flowSpeed = 100.0f;
        flow.size.Assign(10);
        // The direction is set and then passed to OnDirectionChanged before Bind, so the flow's
        // motion is worked out from the new direction.
        flow.direction.Set(direction, nullptr);
        flow.OnDirectionChanged(direction);
        array.Bind(&flow);
        array.sprites[0].position = {400.0f, 300.0f, 0.0f};
    }
    DS_FlowConstructor flow;
    ParticleGeomArray array;
};

TEST_F(SpriteMotion, FlowMovesByItsSpeedPerViewSecondInItsDirection)
{
    struct Case {
        std::uint32_t direction;
        float dx, dy;
    };
    // Step takes the absolute time, so ten calls from 0.1 to 1.0 make one second in all, and at
    // speed 100 the sprite moves 100 pixels. Direction 90 moves y down by 100, so 90 degrees
    // points up the screen.
    for (const Case& c : {Case{0, 100, 0}, Case{90, 0, -100}, Case{180, -100, 0}}) {
        SCOPED_TRACE(c.direction);
        OneFlowSprite one(c.direction);
        for (int frame = 1; frame <= 10; ++frame) one.array.Step(0.1f * float(frame));
        EXPECT_NEAR(one.array.sprites[0].position.x, 400.0f + c.dx, 1e-2f);
        EXPECT_NEAR(one.array.sprites[0].position.y, 300.0f + c.dy, 1e-2f);
    }
}

TEST_F(SpriteMotion, WithoutAWanderRateTheLateralFactorNeverChanges)
{
    OneFlowSprite one(0);
    // jitter is the sprite's lateral factor. With no wander rate the test expects it to be the
    // same after 50 steps.
    const float jitter = one.array.sprites[0].jitter;
    for (int frame = 1; frame <= 50; ++frame) one.array.Step(0.1f * float(frame));
    EXPECT_EQ(one.array.sprites[0].jitter, jitter);
}

TEST_F(SpriteMotion, AWrappedRainSpriteReturnsOnlyByStartingAgain)
{
    DS_RainConstructor rain;
    ParticleGeomArray array;
    rain.size.Assign(10);
    array.Bind(&rain);
    SpriteParticle& s = array.sprites[0];
    s.position = {400.0f, 700.0f, 0.0f};
    s.alpha = 0.5f;
    // At one per view second, the 0.5 alpha takes five 0.1 s steps to reach 0. The sprite stays
    // below 600 through those steps and comes back only on the sixth, restarted with alpha 0 and
    // speed +1.
    s.speed = -1.0f;  // fades by one per view second
    float t = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        array.Step(t += 0.1f);
        EXPECT_GT(s.position.y, 600.0f) << frame;
    }
    array.Step(t += 0.1f);
    EXPECT_LE(s.position.y, 600.0f);
    EXPECT_EQ(s.alpha, 0.0f);
    EXPECT_EQ(s.speed, 1.0f);
}

TEST_F(SpriteMotion, RainFallsUnrotated)
{
    DS_RainConstructor rain;
    ParticleGeomArray array;
    array.Bind(&rain);
    const SpriteParticle& s = array.sprites[0];
    // The axes stay (1, 0) and (0, 1), and the flow vector points down the screen at 2000 pixels a
    // second.
    EXPECT_NEAR(s.axisX.x, 1.0f, 1e-5f);
    EXPECT_NEAR(s.axisY.y, 1.0f, 1e-5f);
    EXPECT_NEAR(rain.flowVector.y, 2000.0f, 1e-2f);
}

}  // namespace

namespace {

TEST_F(SpriteMotion, SpritesComeOnlyFromWhatIsLeftOfTheLiveParticleBudget)
{
    const std::int64_t left = 5;
    // Tokens held here count toward kMaxLiveParticles. The vector is sized so that, with the
    // tokens already alive, exactly 5 particles are left for the flow.
    std::vector<LiveParticleToken> others(static_cast<std::size_t>(kMaxLiveParticles - LiveParticleToken::Count() - left));
    DS_FlowConstructor flow;
    flow.count.Assign(10);
    ParticleGeomArray array;
    array.Bind(&flow);
    // A count of 10 gets only the 5 that are left.
    EXPECT_EQ(array.sprites.size(), 5u);
    EXPECT_EQ(array.DrawCount(), 5u);
    // Clearing the vector destroys its tokens and frees their share, so the next count change gets
    // all 12.
    others.clear();
    flow.count.Set(12, nullptr);
    EXPECT_EQ(array.sprites.size(), 12u);
}

}  // namespace
