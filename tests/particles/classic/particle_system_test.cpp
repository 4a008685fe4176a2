// The classic system base (clock, pre-roll, emission with spread first steps, the particle
// bounds) and the through-space system.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "particles/classic/classic_budget.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/through_space.h"
#include "particles/engine/particle/spawn_budget.h"

namespace {

// Records the step each particle is given.
class StepLog : public InnerParticleRoutine {
public:
    // Appends each step's dt to the shared log and returns true on every step.
    explicit StepLog(std::vector<float>* log) : log(log) {}
    bool Step(float dt, CtrlParticle&) override
    {
        log->push_back(dt);
        return true;
    }
    std::vector<float>* log;
};

// Emits a fixed number per call and counts its calls.
class CountingSystem : public ZQI_ParticleSystemCtrl {
public:
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return std::make_unique<CountingSystem>(*this); }
    CtrlParticleList Emit(float dt) override
    {
        ++emits;
        lastDt = dt;
        CtrlParticleList fresh;
        // The request goes through Allowance, so the system bound and the process budget can make
        // fewer than perCall.
        const int n = Allowance(perCall);
        for (int i = 0; i < n; ++i) {
            fresh.emplace_back(new CtrlParticle(D3DXVECTOR3(0, 0, 0)));
            if (log) fresh.back()->AddRoutine(RoutineHolder(new StepLog(log)), false);
        }
        // born is copied before the splice, because splice moves every element out of fresh and
        // leaves it empty.
        CtrlParticleList born = fresh;
        particles.splice(particles.end(), fresh);
        return born;
    }
    float GetPreRollTime() override { return preRoll; }

    int emits = 0;
    float lastDt = -1.0f;
    std::int64_t perCall = 0;
    float preRoll = 5.0f;
    std::vector<float>* log = nullptr;
};

TEST(ClassicSystem, PreRollRunsTenthSecondStepsUpToItsTimeWithinTheBudget)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float seconds;
        int steps;
    };
    // Each pre-roll step is 0.1 s, as lastDt shows. A million seconds stops at 36 000 steps, and
    // zero, negative, infinite and NaN times run no step at all.
    const Case cases[] = {{5.0f, 51}, {1.0f, 10}, {40.0f, 401}, {1e6f, 36000}, {0.0f, 0},
                          {-2.0f, 0}, {inf, 0},   {-inf, 0},    {std::nanf(""), 0}};
    for (const Case& c : cases) {
        CountingSystem s;
        s.preRoll = c.seconds;
        s.Restart();
        EXPECT_EQ(s.emits, c.steps) << c.seconds;
        // When no step runs, lastDt keeps its starting value of -1, so it is only checked after
        // steps.
        if (c.steps) {
            EXPECT_FLOAT_EQ(s.lastDt, 0.1f);
        }
    }
}

TEST(ClassicSystem, PreRollStopsOnceItHasSteppedItsWorkBudgetOfParticles)
{
    struct Case {
        std::int64_t perCall;
        int steps;
    };
    // 2^24 particles stepped in all: 256 steps of a full system; 1 000 more a step reach the
    // system's bound of 65 536 at step 66 and the budget at step 289. A system that emits
    // nothing runs the whole step budget.
    for (const Case& c : {Case{65536, 256}, Case{1000, 289}, Case{0, ZQI_ParticleSystemCtrl::kMaxPreRollSteps}}) {
        CountingSystem s;
        s.perCall = c.perCall;
        // A time of a million seconds keeps the pre-roll time from being the limit, so only the
        // budgets stop it.
        s.preRoll = 1e6f;
        s.Restart();
        EXPECT_EQ(s.emits, c.steps) << c.perCall;
    }
}

TEST(ClassicSystem, OtherTimeLinesStartEmptyWithoutPreRoll)
{
    CountingSystem s;
    s.perCall = 1;
    // With the default 5 s pre-roll, one particle a step over 51 steps gives 51 particles. The
    // second Restart runs the pre-roll again on top of them.
    s.Restart();
    EXPECT_EQ(s.particles.size(), 51u);
    s.Restart();
    EXPECT_EQ(s.particles.size(), 102u) << "a continuous system keeps its particles and runs on";
    // Once the timing is random, Restart clears the particles and emits nothing.
    s.timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    s.emits = 0;
    s.Restart();
    EXPECT_TRUE(s.particles.empty());
    EXPECT_EQ(s.emits, 0);
}

TEST(ClassicSystem, NewbornsShareTheStepEvenlyFromZero)
{
    std::vector<float> log;
    CountingSystem s;
    s.perCall = 4;
    s.log = &log;
    // The four newborns of a 0.1 s step get i/4 of it: 0, 0.025, 0.05 and 0.075.
    s.EmitAndStep(0.1f);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_FLOAT_EQ(log[0], 0.0f);
    EXPECT_FLOAT_EQ(log[1], 0.025f);
    EXPECT_FLOAT_EQ(log[2], 0.05f);
    EXPECT_FLOAT_EQ(log[3], 0.075f);
    log.clear();
    s.perCall = 0;
    s.EmitAndStep(0.2f);
    EXPECT_EQ(log, std::vector<float>(4, 0.2f)) << "existing particles get the whole step";
}

TEST(ClassicSystem, TheClockStartsAtZeroIgnoresJumpsBackAndCapsGaps)
{
    CountingSystem s;
    s.speed.Set(200, nullptr);  // twice normal speed
    struct Frame {
        float time, step;
    };
    // At double speed: the first update only starts the clock (step 0), and 3.0 to 3.1 gives 0.2.
    // The jump back to 2.0 gives 0 and becomes the new reference, so 2.05 gives 0.1. The 7.95 s
    // gap is capped at 0.2 s, which gives a step of 0.4.
    const Frame frames[] = {{3.0f, 0.0f}, {3.1f, 0.2f}, {2.0f, 0.0f}, {2.05f, 0.1f}, {10.0f, 0.4f}};
    for (const Frame& f : frames) {
        s.Update(f.time);
        EXPECT_NEAR(s.lastDt, f.step, 1e-5f) << f.time;
    }
}

TEST(ClassicSystem, ParticlesStopAtTheSystemBoundAndTheProcessBudget)
{
    // A negative request gives 0. With 65 500 particles already live, 100 asked for gives 36, the
    // rest of the 65 536 bound. The largest request is cut to the bound.
    EXPECT_EQ(ClassicSpawnAllowance(-5, 0), 0);
    EXPECT_EQ(ClassicSpawnAllowance(100, 65500), 36);
    EXPECT_EQ(ClassicSpawnAllowance(std::numeric_limits<std::int64_t>::max(), 0), 65536);
    {
        // With the process-wide budget nearly spent only what is left is made.
        const std::int64_t spent = kMaxLiveParticles - LiveParticleToken::Count() - 10;
        std::vector<LiveParticleToken> others(static_cast<std::size_t>(spent));
        EXPECT_EQ(ClassicSpawnAllowance(100, 0), 10);
        CountingSystem s;
        s.perCall = 100;
        s.EmitAndStep(0.1f);
        EXPECT_EQ(s.particles.size(), 10u);
    }
    // Quad counts are clamped: negative becomes 0 and 2^40 becomes 65 536.
    EXPECT_EQ(BatchQuadCount(-1), 0u);
    EXPECT_EQ(BatchQuadCount(std::int64_t(1) << 40), 65536u);
}

ZQI_ThroughSpaceCtrl MakeField(bool receding)
{
    ZQI_ThroughSpaceCtrl s;
    s.receding = receding;
    s.particleSpeed.Set(100, nullptr);
    s.params.particleSize.Assign(10);
    s.centre.Assign(D3DXVECTOR3(32, 24, 0));
    s.shape.quad.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
    return s;
}

TEST(ThroughSpace, ExistingParticlesStepTwiceAFrameSoAFiveSecondLifeEndsAtAboutTwoAndAHalf)
{
    ZQI_ThroughSpaceCtrl s = MakeField(false);
    // A rate of 0 leaves only the hand-placed particle. The loop runs at 60 frames a second until
    // the particle dies, giving up after 10 s.
    s.counter.rate.Set(0, nullptr);
    CtrlParticleHolder p(new CtrlParticle(D3DXVECTOR3(10, 10, 0)));
    s.InitParticle(*p);
    s.particles.push_back(p);
    float t = 0.0f;
    for (; t < 10.0f && !s.particles.empty(); t += 1.0f / 60.0f) s.Update(t);
    EXPECT_NEAR(t, 2.5f, 0.05f);
}

TEST(ThroughSpace, NewParticlesComeAtTheViewerInFrontOrRecedeOnTop)
{
    for (bool receding : {false, true}) {
        ZQI_ThroughSpaceCtrl s = MakeField(receding);
        CtrlParticleHolder old(new CtrlParticle(D3DXVECTOR3(0, 0, 0.5f)));
        s.particles.push_back(old);
        // A 0.2 s emission makes four particles here. New ones start at depth 1 moving by -0.2,
        // or, when receding, at depth 0 moving by +0.2. The old particle goes first in the list
        // when new ones recede, so it is drawn before them.
        const CtrlParticleList born = s.Emit(0.2f);
        ASSERT_EQ(born.size(), 4u);
        ASSERT_EQ(s.particles.size(), 5u);
        EXPECT_EQ(receding ? s.particles.front() : s.particles.back(), old) << "drawn first when new ones recede";
        for (const auto& p : born) {
            EXPECT_EQ(p->position.z, receding ? 0.0f : 1.0f);
            EXPECT_EQ(p->velocity.z, receding ? 0.2f : -0.2f);
            EXPECT_FLOAT_EQ(p->LifeLength(), 5.0f);
        }
    }
}

TEST(ThroughSpace, AParticleAtNoDepthIsDrawnAsATransparentPoint)
{
    ZQI_ThroughSpaceCtrl s = MakeField(true);
    DX_V::PCT quad[4];
    // Zero, tiny, negative and NaN depths must all give a finite quad collapsed onto x = 40 with
    // alpha 0.
    for (float depth : {0.0f, 0.001f, -1.0f, std::nanf("")}) {
        CtrlParticle p(D3DXVECTOR3(40, 30, depth));
        s.WriteQuad(p, quad);
        for (const DX_V::PCT& v : quad) {
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            EXPECT_EQ(v.x, 40.0f);
            EXPECT_EQ(v.colour >> 24, 0u);
        }
    }
    // At depth 0.5 a quad is twice as large and twice as far from the centre.
    CtrlParticle p(D3DXVECTOR3(42, 24, 0.5f));
    p.Channel(CtrlParticle::kChannelAlpha) = 1.0f;
    s.WriteQuad(p, quad);
    // With half size 5, the edges at 37 and 47 lie 5 and 15 from the centre 32. Doubled, they land
    // at 42 and 62.
    EXPECT_FLOAT_EQ(quad[0].x, 32.0f + 2.0f * (42.0f - 5.0f - 32.0f));
    EXPECT_FLOAT_EQ(quad[3].x, 32.0f + 2.0f * (42.0f + 5.0f - 32.0f));
}

TEST(ThroughSpace, TheTopStoredRateStopsAtTheSystemBound)
{
    ZQI_ThroughSpaceCtrl s = MakeField(false);
    s.counter.rate.Set(0xFFFFFFFFu, nullptr);
    for (int frame = 0; frame < 3; ++frame) s.Update(float(frame) * 0.2f);
    EXPECT_EQ(s.particles.size(), kMaxClassicParticlesPerSystem);
}

TEST(ThroughSpace, TheFieldTurnsAboutItsCentre)
{
    ZQI_ThroughSpaceCtrl s = MakeField(false);
    s.turnAngle = 90.0f;
    const D3DXMATRIX f = s.FieldMatrix();
    D3DXVECTOR3 v(42, 24, 0);
    // A quarter turn sends the point 10 to the right of the centre to 10 along +y from it: (32,
    // 34).
    D3DXVec3TransformCoord(&v, &v, &f);
    EXPECT_NEAR(v.x, 32.0f, 1e-4f);
    EXPECT_NEAR(v.y, 34.0f, 1e-4f);
    s.turnSpeed.Set(25, nullptr);  // 10 degrees a second
    s.turnDirection.Assign(1);
    s.turnAngle = 0.0f;
    // The first update starts the clock. After 0.1 s at 10 degrees a second, the angle has moved 1
    // degree, and direction 1 makes it negative.
    s.Update(0.0f);
    s.Update(0.1f);
    EXPECT_FLOAT_EQ(s.turnAngle, -1.0f);
}

}  // namespace
