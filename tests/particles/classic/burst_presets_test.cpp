// The point-emitting presets: every stored level and version, the burst's release with the
// time line, lifetimes without a speed, and the directions new particles take.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/classic/burst_presets.h"
#include "particles/classic/classic_bytes.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/splash_presets.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"

namespace {

using namespace classicbytes;

// Burst at (10, 20): 100 particles, speed 25 (100 px/s), distance 200, angle 90, spread 0.
Bytes BurstBody(std::uint32_t v)
{
    // The fields are point (10, 20, 0), count 100, speed 25, distance 200, a zero, direction 90
    // and spread 0. Speed 25 reads as 100 px/s, so the lifetime is 200 / 100 = 2 s.
    Bytes b = Cat({LeF(10.f), LeF(20.f), LeF(0.f), Le32(100), Le32(25), Le32(200), Le32(0), Le32(90), Le32(0)});
    // Versions below 4 store 30 and 1 ahead of the rest. Versions 2 and 3 then add focus mode 1
    // and start radius 6, which version 4 stores alone.
    if (v < 4) {
        b = Cat({b, Le32(30), Le32(1)});
        if (v > 1) b = Cat({b, Le32(1), Le32(6)});
    } else {
        b = Cat({b, Le32(1), Le32(6)});
    }
    // Older levels came over the flat system level, which stores no parameter block.
    return Cat({b, v < 4 ? SystemLevel(4) : SystemLevel(5, 11, 14)});
}

Bytes BurstRecord(std::uint32_t v) { return Cat({Header("ZQI_BurstPtclSys", v), BurstBody(v)}); }

Bytes FountainRecord(std::uint32_t v)
{
    // From version 2 on, a fountain is its rate of 50 followed by a whole version-4 burst.
    if (v >= 2) return Cat({Header("ZQI_FontainPtclSys", v), Le32(50), BurstRecord(4)});
    // A version-1 fountain stores rate 50 and the burst fields without a count, then 30 and 0,
    // then the flat system level 4.
    return Cat({Header("ZQI_FontainPtclSys", 1), Le32(50), LeF(10.f), LeF(20.f), LeF(0.f), Le32(25), Le32(200), Le32(0),
                Le32(90), Le32(0), Le32(30), Le32(0), SystemLevel(4)});
}

TEST(BurstRecord, EveryVersionReadsAndOldOnesTakeGravityAndEnvelopes)
{
    for (std::uint32_t v = 1; v <= 4; ++v) {
        SCOPED_TRACE(v);
        const auto s = ReadDescription<ZQI_BurstPtclSys>(BurstRecord(v));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->emitter.point.value, D3DXVECTOR3(10, 20, 0));
        EXPECT_EQ(s->count.value, 100u);
        EXPECT_FLOAT_EQ(s->particleSpeed.result, 100.0f);
        EXPECT_FLOAT_EQ(s->Lifetime(), 2.0f);
        EXPECT_EQ(s->direction.value, 90u);
        // Focus mode and start radius exist only from version 2, so version 1 reads 0 for both.
        EXPECT_EQ(s->focusMode.value, v > 1 ? 1 : 0);
        EXPECT_EQ(s->startRadius.value, v > 1 ? 6u : 0u);
        if (v < 4) {
            // Records below version 4 switch physics on and read gravity 30 in direction 2.
            EXPECT_EQ(s->params.flags & 1, 1) << "physics";
            EXPECT_EQ(s->params.gravityDirection.value, 2);
            EXPECT_EQ(s->params.gravity.value, 30u);
        }
        // Versions 1 and 2 get a fade-out start of 60. Version 4 takes the stored block's 70, and
        // version 3 is not checked.
        if (v < 3) {
            EXPECT_EQ(s->params.alphaEnvelope.fadeOutStart.value, 60u);
        } else if (v == 4) {
            EXPECT_EQ(s->params.alphaEnvelope.fadeOutStart.value, 70u) << "the stored block's";
        }
    }
}

TEST(BurstRecord, FountainsAndThemedLevelsReadTheirFieldsAndSaveWhatTheyRead)
{
    const auto f1 = ReadDescription<ZQI_FontainPtclSys>(FountainRecord(1));
    ASSERT_TRUE(f1);
    EXPECT_EQ(f1->counter.rate.value, 50u);
    // A version-1 fountain reads gravity direction 1 and a size fade-out start of 100.
    EXPECT_EQ(f1->params.gravityDirection.value, 1);
    EXPECT_EQ(f1->params.sizeEnvelope.fadeOutStart.value, 100u);
    EXPECT_EQ(f1->direction.value, 90u);

    const Bytes fountain = FountainRecord(2);
    // Each themed class stores its own fields ahead of a version-2 fountain. All of them read back
    // as burst systems with the burst's radius of 6.
    const Bytes themed[] = {
        Cat({Header("DS_PtclFire", 1), Le32(1), Le32(2), Le32(3), Le32(4), fountain}),
        Cat({Header("DS_WaterJet", 0), fountain}),
        Cat({Header("DS_LightBeams", 1), fountain}),
        Cat({Header("DS_PtclSmoke", 1), Le32(9), Le32(60), fountain}),
        Cat({Header("DS_PtclFireStream", 1), Le32(7), fountain}),
        fountain,
        BurstRecord(4),
    };
    for (const Bytes& bytes : themed) {
        const auto s = ReadDescription<ZQI_BurstPtclSys>(bytes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->startRadius.value, 6u);
        const Bytes saved = SaveToBytes(*s);
        // The trailing description level is left out, so only the bytes before it are compared
        // with the saved record.
        const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
        ASSERT_GE(saved.size(), head.size());
        EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
    }
    const auto smoke = ReadDescription<DS_PtclSmoke>(themed[3]);
    EXPECT_FLOAT_EQ(smoke->wind.result, 100.0f);
    const auto fire = ReadDescription<DS_PtclFire>(themed[0]);
    // extra3 is the fire's fourth value of its own.
    EXPECT_EQ(fire->extra3, 4u);
}

TEST(BurstRecord, EveryCutFailsCleanly)
{
    // Registers the readers, since the readItem lambda below reads without calling
    // ReadDescription.
    RegisterClassic();
    const auto readItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    for (std::uint32_t v = 1; v <= 4; ++v) ExpectEveryCutFails(BurstRecord(v), readItem);
    for (std::uint32_t v = 1; v <= 2; ++v) ExpectEveryCutFails(FountainRecord(v), readItem);
    // A themed wrapper over a fountain must also fail at every cut.
    ExpectEveryCutFails(Cat({Header("DS_PtclSmoke", 1), Le32(9), Le32(60), FountainRecord(2)}), readItem);
}

TEST(BurstEmission, AWholeBurstOncePerRunAndLifetimesWithoutSpeedEndAtOnce)
{
    ZQI_BurstPtclSys burst;
    burst.count.Set(100, nullptr);
    burst.particleSpeed.Set(25, nullptr);
    burst.distance.Set(200, nullptr);
    // The first Emit releases all 100 particles and the second releases none. Restart empties the
    // system and allows one more whole burst.
    EXPECT_EQ(burst.Emit(0.1f).size(), 100u) << "no time line: level 1";
    EXPECT_EQ(burst.Emit(0.1f).size(), 0u);
    burst.Restart();
    EXPECT_EQ(burst.particles.size(), 0u);
    EXPECT_EQ(burst.Emit(0.1f).size(), 100u);

    burst.particleSpeed.Set(0, nullptr);
    // The lifetime is distance over speed, and a speed of 0 gives 0.
    EXPECT_EQ(burst.Lifetime(), 0.0f);
    burst.distance.Set(0, nullptr);
    EXPECT_EQ(burst.Lifetime(), 0.0f) << "0 / 0";
    burst.Restart();
    // The first step ends particles with no lifetime, so none are left after the second.
    burst.EmitAndStep(0.1f);
    burst.EmitAndStep(0.1f);
    EXPECT_EQ(burst.particles.size(), 0u) << "particles without a lifetime end at their first step";
}

TEST(BurstEmission, TheBurstFollowsTheRiseOfItsTimeLineAndAnOffTimeLineStartsANewRun)
{
    ZQI_BurstPtclSys burst;
    burst.count.Set(100, nullptr);
    // The raw pointer is kept after ownership passes to the timing, so the loop can drive the
    // line's level and state.
    auto* line = new ZQI_Timing;
    burst.timing.SetTimeLine(std::unique_ptr<ZQI_Timing>(line));
    struct Frame {
        float level;
        int state;
        std::size_t born;
    };
    // Emission follows the rise of the level: 0.5 releases 50 of 100, and reaching 1.0 releases
    // the other 50. Fading out and off release nothing. Off starts a new run, so the next rise to
    // 1.0 releases all 100.
    const Frame frames[] = {
        {0.0f, ZQI_Timing::kFadingIn, 0}, {0.5f, ZQI_Timing::kFadingIn, 50}, {1.0f, ZQI_Timing::kOn, 50},
        {0.5f, ZQI_Timing::kFadingOut, 0}, {0.0f, ZQI_Timing::kOff, 0},     {1.0f, ZQI_Timing::kOn, 100},
    };
    for (const Frame& f : frames) {
        line->level = f.level;
        line->state = f.state;
        EXPECT_EQ(burst.Emit(0.1f).size(), f.born) << "level " << f.level << " state " << f.state;
    }
}

TEST(BurstEmission, DirectionsFollowAngleFocusAndTheme)
{
    ZQI_BurstPtclSys burst;
    burst.particleSpeed.Set(25, nullptr);
    burst.distance.Set(200, nullptr);
    burst.direction.Set(90, nullptr);
    // A fixed seed makes any random draw in InitParticle repeatable.
    crt::srand(3);
    CtrlParticle p(D3DXVECTOR3(0, 0, 0));
    burst.InitParticle(p);
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-4f);
    // Speed 25 gives 100 px/s straight up.
    EXPECT_FLOAT_EQ(p.velocity.y, -100.0f) << "90 degrees is up the screen";
    // A new particle starts with an alpha of 0.
    EXPECT_EQ(p.AlphaValue(), 0.0f);

    burst.direction.Set(0, nullptr);
    burst.focusMode.Set(1, nullptr);
    burst.startRadius.Set(20, nullptr);
    CtrlParticle q(D3DXVECTOR3(0, 0, 0));
    burst.InitParticle(q);
    // Direction 0 with spread 0 gives (100, 0, 0) even with focus on and a start radius of 20.
    EXPECT_EQ(q.velocity, D3DXVECTOR3(100, 0, 0)) << "focus with spread 0 flies straight";

    DS_PtclFire fire;
    fire.direction.Set(90, nullptr);
    fire.params.gravity.Set(50, nullptr);
    CtrlParticle r(D3DXVECTOR3(0, 0, 0));
    fire.InitParticle(r);
    // A fire particle at 90 degrees gets its gravity as an upward acceleration.
    EXPECT_NEAR(r.acceleration.y, -fire.params.gravity.result, 1e-3f);

    DS_PtclSmoke smoke;
    // The smoke turns the physics flag off and puts a wind routine first on the particle, even
    // though the flag was set here.
    smoke.params.flags = 1;
    CtrlParticle s(D3DXVECTOR3(0, 0, 0));
    smoke.InitParticle(s);
    EXPECT_EQ(smoke.params.flags & 1, 0);
    ASSERT_FALSE(s.routines.empty());
    EXPECT_NE(dynamic_cast<IPR_Wind*>(s.routines.front().Get()), nullptr);
}

TEST(BurstEmission, FountainsAndSpraysPreRollOnRestartWhileBurstsAndSplashesDoNot)
{
    // Five seconds of 0.1 s steps summed in single precision fall just short: one step more.
    EXPECT_EQ(RestartSteps<ZQI_FontainPtclSys>(), 51);
    // A spray pre-rolls the same 51 steps as a fountain.
    EXPECT_EQ(RestartSteps<ZQI_SprayPtclSys>(), 51);
    // Bursts and splashes run no emission step on restart.
    EXPECT_EQ(RestartSteps<ZQI_BurstPtclSys>(), 0);
    EXPECT_EQ(RestartSteps<ZQI_SplashPtclSys>(), 0);
}

TEST(BurstEmission, AColourFadingBurstWithoutSpeedTakesTheFirstColourAtBirth)
{
    ZQI_BurstPtclSys burst;
    burst.count.Set(10, nullptr);
    burst.particleSpeed.Set(0, nullptr);
    burst.distance.Set(200, nullptr);
    burst.params.colour.mode.Set(1, nullptr);
    burst.params.colour.colours.Assign({0x00112233u, 0x00FFFFFFu});
    const CtrlParticleList born = burst.Emit(0.1f);
    ASSERT_EQ(born.size(), 10u);
    // With speed 0 the lifetime is 0, and the particle takes the first colour, 0x00112233.
    for (const CtrlParticleHolder& p : born) EXPECT_EQ(p->colour, 0x00112233u) << "lifetime 0: t = 0, no NaN";
}

}  // namespace
