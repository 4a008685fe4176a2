// Smoke without a device: how a puff grows, fades and turns, how many puffs a rate makes and
// when, the warm-up at attach, what the level does, and the bounds on puffs a step and alive.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"
#include "sprites/generators/generator_fixture.h"
#include "sprites/generators/smoke.h"

namespace {

using namespace genfix;

// Puffs of lifetime value 50 (2 s) at rate 0, 40 pixels, from (100, 50) at angle 0, the
// clock at normal speed.
std::unique_ptr<DS_Smoke> Smoke(std::uint32_t rate = 0, std::uint32_t lifetime = 50)
{
    // Speed 50 gives puffs a velocity of length 100, as the angle test below shows with (86.6,
    // -50).
    auto smoke = std::make_unique<DS_Smoke>();
    smoke->originLifetime.Set(lifetime, nullptr);
    smoke->originRate.Set(rate, nullptr);
    smoke->originSize.Set(40u, nullptr);
    smoke->originSpeed.Set(50u, nullptr);
    smoke->position.Set(D3DXVECTOR3(100.0f, 50.0f, 0.0f), nullptr);
    return smoke;
}

// A time line held at a level, in the on state.
ZQI_Timing& HoldLevel(DS_ParticleGenerator& g, float level)
{
    // The smart timing is replaced by a plain time line; the returned reference lets a test change
    // the level later and stays valid while g keeps that line.
    g.timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    g.timing.Current()->level = level;
    return *g.timing.Current();
}

TEST(Smoke, APuffOfTwoSecondsFadesInToOnePointSixThenOutAndGrowsByOne)
{
    auto smoke = Smoke();
    // A puff made directly, without stepping, starts at alpha 0 and size 0.5.
    smoke->originParticles.push_back(smoke->NewOriginParticle());
    const OriginParticle& puff = smoke->originParticles.front();
    EXPECT_EQ(puff.alpha, 0.0f);
    EXPECT_EQ(puff.size, 0.5f);
    // Seven steps take the puff to 0.35 s of age; at 4 a second, its alpha is 1.4.
    for (int i = 0; i < 7; ++i) smoke->StepParticles(0.05f);
    EXPECT_NEAR(puff.alpha, 1.4f, 1e-4f) << "4 a second: 5 in, 1 out";
    // To just before 0.4 s of age, with life still above four fifths.
    smoke->StepParticles(0.049f);
    EXPECT_NEAR(puff.alpha, 1.6f, 0.01f);
    smoke->StepParticles(0.05f);
    EXPECT_NEAR(puff.alpha, 1.546f, 1e-3f) << "falling by 1 a second";
    // After 31 more steps, about 2 s of age, the puff has faded to 0 and grown from 0.5 to 1.5,
    // but is still in the list.
    for (int i = 0; i < 31; ++i) smoke->StepParticles(0.05f);
    ASSERT_EQ(smoke->originParticles.size(), 1u);
    EXPECT_NEAR(puff.alpha, 0.0f, 0.01f);
    EXPECT_NEAR(puff.size, 1.5f, 0.01f);
    smoke->StepParticles(0.05f);
    EXPECT_TRUE(smoke->originParticles.empty()) << "gone when its life fell below 0";
}

TEST(Smoke, RateTwentyMakesOnePuffAStepOfAFiftiethAfterNoneAtTheFirst)
{
    // Lifetime 2500 keeps every puff alive through the 5 s, so the count only shows births.
    auto smoke = Smoke(20, 2500);
    smoke->StepParticles(0.05f);
    EXPECT_TRUE(smoke->originParticles.empty()) << "the interval must be exceeded, not met";
    // Over 100 steps at one puff a step, with none at the first, 98 to 100 puffs are expected.
    for (int i = 1; i < 100; ++i) smoke->StepParticles(0.05f);
    EXPECT_GE(smoke->originParticles.size(), 98u);
    EXPECT_LE(smoke->originParticles.size(), 100u);
}

TEST(Smoke, AttachWarmsUpFiveSecondsWithoutTouchingTheClock)
{
    // Lifetime 250 outlives the 5 s warm-up, so all of its roughly 99 puffs remain.
    auto description = Smoke(20, 250);
    auto object = Build(*description);
    auto& smoke = static_cast<DS_Smoke&>(object->Generator());
    EXPECT_GE(smoke.originParticles.size(), 98u) << "100 steps of 0.05 s";
    EXPECT_LE(smoke.originParticles.size(), 100u);
    EXPECT_TRUE(description->originParticles.empty()) << "the description keeps none";
    // The warm-up must not advance the speed's clock.
    EXPECT_EQ(smoke.originSpeed.total, 0.0f);
    EXPECT_EQ(object->QuadCount(0), 0u) << "the quads come with the first update";
    object->Update(0.0f);
    EXPECT_EQ(object->QuadCount(0), smoke.originParticles.size());
}

TEST(Smoke, AtLevelZeroThePuffsAgeAwayAndTheBatchEmpties)
{
    auto description = Smoke(20);
    auto object = Build(*description);
    auto& smoke = static_cast<DS_Smoke&>(object->Generator());
    // At level 0 no puff is born; the warm-up puffs, with lifetime 50 (2 s), die within the 2.5 s
    // of updates below.
    HoldLevel(smoke, 0.0f);
    float t = 0.0f;
    object->Update(t);
    EXPECT_GT(object->QuadCount(0), 30u);
    for (int i = 0; i < 25; ++i) object->Update(t += 0.1f);
    EXPECT_TRUE(smoke.originParticles.empty());
    EXPECT_EQ(object->QuadCount(0), 0u);
}

TEST(Smoke, TenSecondsOffDoNotComeOutAtOnce)
{
    auto smoke = Smoke(20, 2500);
    ZQI_Timing& line = HoldLevel(*smoke, 0.0f);
    // Ten seconds at level 0 must not bank births: when the level returns to 1, one step yields at
    // most one puff.
    for (int i = 0; i < 50; ++i) smoke->StepParticles(0.2f);
    EXPECT_TRUE(smoke->originParticles.empty());
    line.level = 1.0f;
    smoke->StepParticles(0.05f);
    EXPECT_LE(smoke->originParticles.size(), 1u);
}

TEST(Smoke, SpreadZeroKeepsTheExactAngleAndWindFiftyIsNoWind)
{
    struct Case {
        std::uint32_t spread, wind;
        bool same;
        float ax;
    };
    // Spread 0 and wind 50 give every puff the same velocity and no acceleration; spread 20 varies
    // the velocities, and wind 60 gives an acceleration of 60 x 2 - 100 = 20 along x.
    const Case cases[] = {{0, 50, true, 0.0f}, {20, 60, false, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        auto smoke = Smoke(100, 2500);
        smoke->direction.Set(30u, nullptr);
        smoke->direction.spread.Set(c.spread, nullptr);
        smoke->wind.Set(c.wind, nullptr);
        // Fixing the global seed makes the spread draws the same on every run.
        crt::srand(3);
        for (int i = 0; i < 10; ++i) smoke->StepParticles(0.05f);
        ASSERT_GT(smoke->originParticles.size(), 10u);
        const D3DXVECTOR3 v0 = smoke->originParticles.front().velocity;
        bool same = true;
        for (const OriginParticle& p : smoke->originParticles) {
            same = same && p.velocity == v0;
            EXPECT_EQ(p.acceleration, D3DXVECTOR3(c.ax, 0.0f, 0.0f));
        }
        EXPECT_EQ(same, c.same);
        if (c.same) {
            // Turned the other way round: (cos a, -sin a) x 100.
            EXPECT_NEAR(v0.x, 86.6025f, 1e-3f);
            EXPECT_NEAR(v0.y, -50.0f, 1e-3f);
        }
    }
}

TEST(Smoke, AHugeRateEndsTheStepAfter4096PuffsAndThePuffsStopAtTheCap)
{
    // With lifetime 2500 no puff dies, so the first step stops at the per-step cap and further
    // steps stop at kMaxLive.
    auto smoke = Smoke(4000000000u, 2500);
    smoke->StepParticles(0.05f);
    EXPECT_EQ(smoke->originParticles.size(), std::size_t(DS_ParticleOriginGenerator::kMaxBirthsPerStep));
    EXPECT_EQ(smoke->accumulator, 0.0f) << "the rest is dropped";
    for (int i = 0; i < 20; ++i) smoke->StepParticles(0.05f);
    EXPECT_EQ(smoke->originParticles.size(), DS_ParticleGenerator::kMaxLive);
}

TEST(Smoke, LifetimeZeroMakesNoPuff)
{
    // Lifetime 0 must give no puff at all, even at rate 20 over 2 s.
    auto smoke = Smoke(20, 0);
    for (int i = 0; i < 40; ++i) smoke->StepParticles(0.05f);
    EXPECT_TRUE(smoke->originParticles.empty());
}

}  // namespace
