// Fireworks without a device: the pace of single shells with a continuous time line, one
// burst a cycle with a cyclic one, how sparks start, fade and how many a shell trails, shells
// and sparks without life, and the bound on a burst.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "player/timing/random_time_line.h"
#include "player/timing/smart_timing.h"
#include "sprites/generators/firework.h"
#include "sprites/generators/generator_fixture.h"

namespace {

// Shells of 8 pixels at 100 pixels a second from (100, 100); sparks at 5 a second a shell
// (rate value 2) living 1 s (lifetime value 100); the clock at normal speed.
std::unique_ptr<DS_FireworkSimple> Fireworks(std::uint32_t count)
{
    auto f = std::make_unique<DS_FireworkSimple>();
    f->shellCount.Set(count, nullptr);
    f->shellSize.Set(8u, nullptr);
    f->shellSpeed.Set(25u, nullptr);
    f->glowFactor.Set(25u, nullptr);
    f->originSpeed.Set(50u, nullptr);
    f->position.Set(D3DXVECTOR3(100.0f, 100.0f, 0.0f), nullptr);
    f->rate.Set(2u, nullptr);
    f->lifetime.Set(100u, nullptr);
    f->emission.Set(1, nullptr);
    return f;
}

// One frame at slide time t: the time line, then the fireworks' clock and emission.
void Frame(DS_Firework& f, float t)
{
    if (ZQI_Timing* line = f.timing.Current()) line->Advance(t);
    f.StepOriginClock(t);
    f.Emit(f.OriginStep());
}

// A random time line: off 1 s, fade-in 0.5 s, on 2 s, fade-out 0.5 s, a cycle of 3 s.
void Cyclic(DS_Firework& f)
{
    auto line = std::make_unique<ZQI_RandomTimeLine>();
    line->ranges.firstMin.Assign(100u);
    line->ranges.firstMax.Assign(100u);
    line->ranges.onMin.Assign(200u);
    line->ranges.onMax.Assign(200u);
    line->ranges.fadeIn.Set(50u, nullptr);
    line->ranges.fadeOut.Set(50u, nullptr);
    line->Reset();
    f.timing.value = ZQI_SmartTiming::kRandom;
    f.timing.SetTimeLine(std::move(line));
}

TEST(Fireworks, ContinuousShellsLeaveEveryEighthOfASecondAtCountFour)
{
    auto f = Fireworks(4);
    std::vector<float> launches;
    float t = 0.0f;
    for (int frame = 0; frame < 200; ++frame, t += 0.01f) {
        const std::size_t before = f->sources.size();
        Frame(*f, t);
        if (f->sources.size() > before) launches.push_back(f->OriginTotal());
        EXPECT_LE(f->sources.size(), before + 1) << "one shell at a time";
    }
    ASSERT_GE(launches.size(), 15u);
    EXPECT_LE(launches.size(), 16u);
    EXPECT_GT(launches.front(), 0.0f) << "none before the clock has moved";
    for (std::size_t i = 1; i < launches.size(); ++i) EXPECT_NEAR(launches[i] - launches[i - 1], 0.125f, 0.011f);
    EXPECT_GE(f->sources.size(), 4u) << "each lives half a second";
    EXPECT_LE(f->sources.size(), 5u);
}

TEST(Fireworks, CountZeroSendsOneShellOfHalfASecondThenNone)
{
    auto f = Fireworks(0);
    float t = 0.0f;
    float launched = -1.0f, ended = -1.0f;
    for (int frame = 0; frame < 200; ++frame, t += 0.01f) {
        const std::size_t before = f->sources.size();
        Frame(*f, t);
        if (f->sources.size() > before) {
            EXPECT_LT(launched, 0.0f) << "a second shell at " << t;
            launched = f->OriginTotal();
        }
        if (before == 1 && f->sources.empty()) ended = f->OriginTotal();
    }
    ASSERT_GE(launched, 0.0f);
    EXPECT_NEAR(ended - launched, 0.5f, 0.011f);
}

TEST(Fireworks, ACyclicTimeLineSendsOneBurstACycleLivingTheCycle)
{
    struct Case {
        std::uint32_t count;
        int bursts;
    };
    for (const Case& c : {Case{4, 3}, Case{0, 0}}) {
        SCOPED_TRACE(c.count);
        auto f = Fireworks(c.count);
        f->emission.Set(0, nullptr);
        Cyclic(*f);
        int bursts = 0;
        float t = 0.0f, burstAt = -1.0f, lastAlive = -1.0f;
        for (int frame = 0; frame < 1000; ++frame, t += 0.01f) {
            const std::size_t before = f->sources.size();
            Frame(*f, t);
            if (f->sources.size() > before) {
                ++bursts;
                EXPECT_EQ(f->sources.size() - before, c.count) << "the whole burst in one step";
                EXPECT_NE(f->timing.Current()->GetState(), ZQI_Timing::kOff);
                if (bursts == 1) burstAt = f->OriginTotal();
            }
            if (!f->sources.empty() && bursts == 1) lastAlive = f->OriginTotal();
        }
        EXPECT_EQ(bursts, c.bursts) << "none more while the state stays on";
        if (c.count > 0) {
            EXPECT_NEAR(lastAlive - burstAt, 3.0f, 0.03f) << "the first burst lives one cycle";
        }
    }
}

TEST(Fireworks, SparksTrailFiveASecondAShellAndLiveOneSecond)
{
    auto f = Fireworks(0);
    f->sources.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    f->nextShellTime = 1e9f;
    float t = 0.0f;
    for (int frame = 0; frame <= 100; ++frame, t += 0.01f) Frame(*f, t);
    EXPECT_NEAR(float(f->particles.size()), 5.0f, 1.0f) << "sparks of the last second";
    // No more sparks: the last one dies a second after it was made.
    const float lastSpark = f->rate.lastEmission;
    f->emission.Set(0, nullptr);
    while (f->OriginTotal() < lastSpark + 0.98f) Frame(*f, t += 0.01f);
    EXPECT_FALSE(f->particles.empty());
    while (f->OriginTotal() < lastSpark + 1.02f) Frame(*f, t += 0.01f);
    EXPECT_TRUE(f->particles.empty());
}

TEST(Fireworks, ASparkBornAtHalfLevelStartsAtHalfAlphaAndIsGoneByHalfItsLife)
{
    auto f = Fireworks(0);
    f->timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    f->timing.Current()->level = 0.5f;
    GeneratorParticle spark(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    f->InitParticle(spark, spark);
    EXPECT_EQ(spark.channels[GeneratorParticle::kAlpha], 0.5f);
    for (int i = 0; i < 50; ++i) spark.RunProcesses(0.01f);
    EXPECT_LE(spark.channels[GeneratorParticle::kAlpha], 1e-3f);
}

TEST(Fireworks, ShellsAndSparksWithoutLifeEndAtTheirFirstStep)
{
    // A cyclic kind whose time line has no cycle: the burst's shells get an infinite rate.
    auto f = Fireworks(3);
    f->lifetime.Set(0u, nullptr);
    f->timing.value = ZQI_SmartTiming::kRandom;
    f->timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    Frame(*f, 0.0f);
    ASSERT_EQ(f->sources.size(), 3u);
    f->sources.front().previous = D3DXVECTOR3(-50.0f, 0.0f, 0.0f);
    f->rate.Set(500u, nullptr);
    Frame(*f, 0.01f);
    EXPECT_TRUE(f->sources.empty());
    f->sources.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    f->sources.front().previous = D3DXVECTOR3(-50.0f, 0.0f, 0.0f);
    f->EmitFromSources(1.0f);
    ASSERT_FALSE(f->particles.empty());
    Frame(*f, 0.02f);
    EXPECT_TRUE(f->particles.empty());
}

TEST(Fireworks, ABurstOfAHugeCountStopsAtTheCap)
{
    auto f = Fireworks(100000);
    f->emission.Set(0, nullptr);
    f->timing.value = ZQI_SmartTiming::kRandom;
    f->timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    Frame(*f, 0.0f);
    EXPECT_EQ(f->sources.size(), DS_ParticleGenerator::kMaxLive);
}

}  // namespace
