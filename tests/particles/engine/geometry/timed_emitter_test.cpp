// The timed emitter: how many particles are due in a step of a parent's life, where emitted
// particles start and what they carry, and its stored level of both versions.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/geometry_bytes.h"
#include "particles/engine/geometry/timed_emitter.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"

namespace {

// The emitter level is read only under a shape; this opens it to the tests.
class EmitterUnderTest : public ZQI_PSGeometry_Emitter {
public:
    // The body reader takes the class header, so the header is read first and passed on.
    void ReadLevel(DS_IOF_Archive& ar) { ReadEmitterBody(ar, ar.ReadClassHeader()); }
};

// DueCount(dt, age) counts emission ticks in (age, age + dt], stopping at the end of the current
// window. Ticks fall every window / count seconds from the window's start, and each cycle of
// window plus pause starts after the delay. For example, count 4, window 1 and pause 1 tick at
// 0.25, 0.5, 0.75 and 1.0, then at 2.25, and so on.
TEST(TimedEmitter, DueCountOverTheHalfOpenStep)
{
    struct Case {
        const char* what;
        unsigned count;
        float window, pause, delay, age, dt;
        int due;
    } cases[] = {
        {"defaults: 0.2 and 0.4", 5, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 2},
        {"defaults: the window's end counts", 5, 1.0f, 0.0f, 0.0f, 0.9f, 0.3f, 1},
        {"age 0 itself is not due", 4, 1.0f, 1.0f, 0.0f, 0.0f, 0.125f, 0},
        {"one interval", 4, 1.0f, 1.0f, 0.0f, 0.0f, 0.25f, 1},
        {"from an interval's tick: the next one", 4, 1.0f, 1.0f, 0.0f, 0.25f, 0.25f, 1},
        {"crossing the end: only up to it", 4, 1.0f, 1.0f, 0.0f, 0.875f, 0.5f, 1},
        {"the pause", 4, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0},
        {"the pause's end", 4, 1.0f, 1.0f, 0.0f, 1.5f, 0.5f, 0},
        {"the next window", 4, 1.0f, 1.0f, 0.0f, 2.0f, 0.25f, 1},
        {"younger than the delay", 4, 1.0f, 1.0f, 0.5f, 0.25f, 1.0f, 0},
        {"after the delay", 4, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 2},
        {"no count", 0, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0},
        {"no window, no pause", 5, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0},
        {"no window", 5, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0},
        {"a huge count is capped", 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, static_cast<int>(kMaxNewbornsPerCall)},
        {"an age that is not a number", 5, 1.0f, 0.0f, 0.0f, std::nanf(""), 0.5f, 0},
        {"quotients beyond an int are capped", 0xFFFFFFFFu, 1e30f, 0.0f, 0.0f, 0.0f, 1e29f, static_cast<int>(kMaxNewbornsPerCall)},
        {"an endless step counts to the window's end", 5, 1.0f, 0.0f, 0.0f, 0.0f, INFINITY, 5},
        {"an endless window has endless intervals", 5, INFINITY, 0.0f, 0.0f, 1e30f, 1e30f, 0},
    };
    // A fresh emitter per row, so no state carries over between cases.
    for (const Case& c : cases) {
        ZQI_PSGeometry_Emitter emitter;
        emitter.countPerWindow.value = c.count;
        emitter.emitTime.value = c.window;
        emitter.pauseTime.value = c.pause;
        emitter.delay.value = c.delay;
        EXPECT_EQ(emitter.DueCount(c.dt, c.age), c.due) << c.what;
    }
}

// Sixteen steps of 0.25 cover four seconds. Five per second gives 20, so no tick is lost or
// counted twice at step boundaries.
TEST(TimedEmitter, DefaultsEmitFivePerSecond)
{
    ZQI_PSGeometry_Emitter emitter;
    int total = 0;
    for (int step = 0; step < 16; ++step) total += emitter.DueCount(0.25f, 0.25f * static_cast<float>(step));
    EXPECT_EQ(total, 20);
}

// With the defaults, a step of 0.5 emits two particles. A free particle starts at the parent's (5,
// 5) plus the position, and a relative one keeps the position in the parent's frame.
TEST(TimedEmitter, EmittedParticlesStartAtThePositionInWorldOrParentFrame)
{
    struct Case {
        int32_t relative;
        D3DXVECTOR3 start;
        uint32_t flags;
    } cases[] = {
        {0, {15.0f, 5.0f, 0.0f}, 0u},  // 10 to the right of the parent, then free
        {1, {10.0f, 0.0f, 0.0f}, kParticleRelative},
    };
    for (const Case& c : cases) {
        ZQI_PSGeometry_Emitter emitter;
        emitter.relative.value = c.relative;
        emitter.lifetime.value = 3.0f;
        emitter.position.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
        DS_SafePtr<Particle> parent = NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f));
        const ParticleList made = emitter.CreateEmitted(0.5f, parent);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_TRUE(emitter.particles.empty());  // the shapes keep them once set up
        for (const auto& p : made) {
            EXPECT_EQ(p->Position(), c.start);
            EXPECT_EQ(p->flags, c.flags);
            EXPECT_EQ(p->Parent(), parent.Get());
            // The MaxAge transform holding the lifetime comes first and the spin last, with the
            // default transforms between them.
            ASSERT_EQ(p->transforms.size(), 8u);
            auto* maxAge = dynamic_cast<PtclTr_MaxAge*>(p->transforms[0].Get());
            ASSERT_NE(maxAge, nullptr);  // before the defaults
            EXPECT_EQ(maxAge->lifetime, 3.0f);
            EXPECT_NE(dynamic_cast<PtclTr_StandardSpin*>(p->transforms[7].Get()), nullptr);
        }
    }
}

// Lifetime 4, count 7, window 0.5, pause 0.25 and delay 1.5 come first, then 80, 30 and 1. Version
// 2 also stores a 60 × 30 rectangle at the origin.
Bytes EmitterLevel(uint32_t version)
{
    Bytes b = Cat({Header("ZQI_PSGeometry_Emitter", version), LeF(4.0f), Le32(7), LeF(0.5f), LeF(0.25f), LeF(1.5f),
                   Le32(80), Le32(30), Le32(1)});
    if (version > 1)
        b = Cat({b, Header("ZQI_VFigure_Rect", 1), Le32(60), Le32(30), Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return Cat({b, GeometryLevel()});
}

TEST(TimedEmitterRecord, BothVersionsReadTheTimingAndOnlyTheSecondAFigure)
{
    // Registration supplies the default rectangle that version 1, which stores no figure, keeps.
    RegisterEngine();
    for (uint32_t version : {1u, 2u}) {
        EmitterUnderTest emitter;
        ReadWhole(EmitterLevel(version), [&](DS_IOF_Archive& ar) { emitter.ReadLevel(ar); });
        EXPECT_EQ(emitter.lifetime.value, 4.0f);
        EXPECT_EQ(emitter.countPerWindow.value, 7u);
        EXPECT_EQ(emitter.emitTime.value, 0.5f);
        EXPECT_EQ(emitter.pauseTime.value, 0.25f);
        EXPECT_EQ(emitter.delay.value, 1.5f);
        EXPECT_FLOAT_EQ(emitter.startSpeed.result, 80.0f);
        // The stored 80 and 30 read back as a start speed of 80 with jitter 0.7.
        EXPECT_FLOAT_EQ(emitter.startSpeed.jitter.result, 0.7f);
        EXPECT_EQ(emitter.relative.value, 1);
        EXPECT_EQ(emitter.position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
        auto* rect = dynamic_cast<ZQI_VFigure_Rect*>(emitter.figure.value.Get());
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->width.value, version > 1 ? 60u : 0u);  // version 1 keeps the default
        if (version > 1) {
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { emitter.Save(ar); }), EmitterLevel(version));
        }
        // Every truncated prefix of either version must fail to read.
        ExpectEveryCutFails(EmitterLevel(version), [](DS_IOF_Archive& ar) { EmitterUnderTest().ReadLevel(ar); });
    }
}

}  // namespace
