#include "framework/chrono/chrono.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/registration.h"
#include "framework/archive/byte_writer.h"
#include "framework/chrono/chrono_wrap_io.h"
#include "framework/framework_bytes.h"

namespace {

// Installs a clock for the test's duration.
struct ClockScope {
    ClockScope() { SetCurrentChronoClock(&clock); }
    ~ClockScope() { SetCurrentChronoClock(nullptr); }
    ChronoClock clock;
};

ZQI_Chrono_Default Cycle(float active, float pause, bool falling = false)
{
    ZQI_Chrono_Default e;
    e.mode.value = 1;
    e.active.value = active;
    e.pause.value = pause;
    if (falling) e.shape.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(new ZQI_VGraph_StraightLine));
    return e;
}

}  // namespace

TEST(ChronoDefault, DefaultEnvelopeIsOneAndKeepsItsEdgeAtTheTime)
{
    ZQI_Chrono_Default e;
    EXPECT_EQ(e.Evaluate(7.5f), 1.0f);
    EXPECT_EQ(e.edge, 7.5f);
    EXPECT_EQ(e.phase, 1);
}

TEST(ChronoDefault, EvaluateRunsTheCycleFromTimeZero)
{
    // Active 2 s, pause 1 s. With the falling graph (1 at x = 0, 0 at x = 1) the factor in
    // an active phase is 1 - x, which shows where in the phase t lies.
    struct Case {
        float active, pause, t, constant, falling;
    } cases[] = {
        {2, 1, 0.5f, 1.0f, 0.75f},   // x = 0.25
        {2, 1, 2.5f, 0.0f, 0.0f},
        {2, 1, 3.25f, 1.0f, 0.875f}, // x = 0.125
        {2, 1, 8.5f, 0.0f, 0.0f},
        {2, 1, 10.0f, 1.0f, 0.5f},   // x = 0.5
        {0, 1, 0.5f, 0.0f, 0.0f},
        {0, 1, 5.0f, 0.0f, 0.0f},
        {2, 0, 2.5f, 1.0f, 0.75f},   // x restarts every 2 s
        {2, 0, 7.0f, 1.0f, 0.5f},
        {0, 0, 4.0f, 1.0f, 1.0f},
    };
    // Evaluated in sequence on one envelope, and each time on a fresh one.
    ZQI_Chrono_Default seqConst = Cycle(2, 1), seqFalling = Cycle(2, 1, true);
    for (const auto& c : cases) {
        ZQI_Chrono_Default fresh = Cycle(c.active, c.pause), freshFalling = Cycle(c.active, c.pause, true);
        EXPECT_FLOAT_EQ(fresh.Evaluate(c.t), c.constant) << c.active << "/" << c.pause << " at " << c.t;
        EXPECT_FLOAT_EQ(freshFalling.Evaluate(c.t), c.falling) << c.active << "/" << c.pause << " at " << c.t;
        if (c.active == 2 && c.pause == 1) {
            EXPECT_FLOAT_EQ(seqConst.Evaluate(c.t), c.constant) << "in sequence at " << c.t;
            EXPECT_FLOAT_EQ(seqFalling.Evaluate(c.t), c.falling) << "in sequence at " << c.t;
        }
    }
}

TEST(ChronoDefault, FirstEvaluationFarInAgreesWithStepping)
{
    // An envelope first evaluated far into its cycle must land in the same phase, at the same
    // place, as one evaluated every frame from 0, and stay anchored the same way after. The
    // lengths and frame steps are binary fractions, so both ways add up exactly. The ranges
    // cover the point where single steps give way to whole-period jumps.
    struct Case {
        float active, pause, frame;
        int firstFrame, lastFrame;
    } cases[] = {
        {2, 1, 0.25f, 4 * 84, 4 * 108},               // periods 28 to 36
        {1.0f / 64, 1.0f / 128, 1.0f / 1024, 0, 2048}, // tiny periods, up to 2 s
        {3.0f / 256, 5.0f / 256, 1.0f / 512, 0, 1024},
        {0.5f, 0, 1.0f / 32, 0, 32 * 20},
    };
    constexpr int kFollow = 12;  // frames the fresh envelope is followed after its first call
    for (const auto& c : cases) {
        ZQI_Chrono_Default stepped = Cycle(c.active, c.pause, true);
        std::vector<float> expected;
        for (int j = 0; j <= c.lastFrame + kFollow; ++j) expected.push_back(stepped.Evaluate(j * c.frame));
        for (int k = c.firstFrame; k <= c.lastFrame; ++k) {
            ZQI_Chrono_Default fresh = Cycle(c.active, c.pause, true);
            for (int j = k; j <= k + kFollow; ++j) {
                ASSERT_EQ(fresh.Evaluate(j * c.frame), expected[j])
                    << c.active << "/" << c.pause << ": first at " << k * c.frame << ", now at " << j * c.frame;
            }
        }
    }
}

TEST(ChronoDefault, ShapeSlidersScaleTheActiveFactor)
{
    ZQI_Chrono_Default e = Cycle(2, 1);
    e.shape.pair.value.Set(50, nullptr);
    e.shape.pair.jitter.Set(20, nullptr);  // result 0.8; the envelope draws no random
    EXPECT_FLOAT_EQ(e.Evaluate(1.0f), 0.4f);
}

TEST(ChronoDefault, EvaluateIsBoundedWhateverTheStoredLengths)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float active, pause, t;
    } cases[] = {
        {-1, -1, 1e6f}, {-5, 1, 100}, {1, -5, 100}, {1e-30f, 1e-30f, 1e6f}, {1e-7f, 1e-7f, 1e7f},
        {1e-3f, 1e-3f, 1e9f}, {1, 1, inf}, {1, 1, -inf}, {std::nanf(""), 1, 5}, {inf, 1, 5}, {1, inf, 5e30f},
        {0.1f, 0.1f, 3e38f}, {1, 1, std::nanf("")},
    };
    for (const auto& c : cases) {
        ZQI_Chrono_Default e = Cycle(c.active, c.pause);
        float v = e.Evaluate(c.t);
        EXPECT_TRUE(v == 0.0f || v == 1.0f) << c.active << "/" << c.pause << " at " << c.t << " gave " << v;
        e.Evaluate(c.t * 0.5f);
        e.Evaluate(c.t);
    }
    // Far from the last edge, whole periods are jumped and the phase is still right.
    ZQI_Chrono_Default far = Cycle(2, 1);
    EXPECT_EQ(far.Evaluate(3e6f + 0.5f), 1.0f);
    EXPECT_EQ(far.Evaluate(3e6f + 2.5f), 0.0f);
    EXPECT_EQ(far.Evaluate(6e6f + 1.0f), 1.0f);
}

TEST(ChronoDefault, StoredFormReadsDirectlyAndSavesTheSameBytes)
{
    RegisterAllReaders();
    Bytes bytes = Cat({Header("ZQI_Chrono_Default"), Le32(1), F32(2.0f), F32(0.5f),
                       Header("ZQI_VGraph_StraightLine"), Le32(2), F32(0), F32(1), F32(1), F32(0), Header("ZQI_VGraph"),
                       Le32(80), Le32(10), Header("ZQI_ChronoCtrl")});
    ArchiveReader reader(bytes.data(), bytes.size());
    auto env = reader.Archive().ReadObjectByName<ZQI_ChronoCtrl>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    auto* d = dynamic_cast<ZQI_Chrono_Default*>(env.get());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->mode.value, 1);
    EXPECT_EQ(d->active.value, 2.0f);
    EXPECT_EQ(d->pause.value, 0.5f);
    EXPECT_EQ(d->mode.undo.Snapshot(), 0);  // stored directly: the snapshot is not refreshed
    EXPECT_FLOAT_EQ(d->shape.pair.value.result, 0.8f);
    EXPECT_FLOAT_EQ(d->shape.pair.jitter.result, 0.9f);
    EXPECT_STREQ(d->shape.graph.value->TypeNameA(), "ZQI_VGraph_StraightLine");
    EXPECT_EQ(SaveToBytes(*d), bytes);
}

TEST(ChronoClock, TickPushesFactorsAndDropsEnvelopesWithoutTarget)
{
    ClockScope scope;
    ChronoWrap<UINTSclaleTo<float>> first;
    first.scale = 0.01f;
    first.Set(80, nullptr);
    EXPECT_FLOAT_EQ(first.Current(), 0.8f);  // before the first tick: its own value
    first.Set(70, nullptr);
    EXPECT_FLOAT_EQ(first.Current(), 0.7f);
    first.Set(80, nullptr);
    auto* env = static_cast<ZQI_Chrono_Default*>(first.chrono.value.Get());
    env->mode.value = 1;
    env->active.value = 100.0f;
    env->shape.pair.value.Set(50, nullptr);
    {
        ChronoWrap<MediaParamT<unsigned int>> second;
        second.Set(3, nullptr);
        ChronoWrap<ZQI_SmartAlpha> third;
        third.Set(40, nullptr);
        ASSERT_EQ(scope.clock.entries.size(), 3u);
        scope.clock.Tick(1.0f);
        EXPECT_FLOAT_EQ(first.Current(), 0.4f);
        EXPECT_FLOAT_EQ(second.Current(), 3.0f);
        EXPECT_FLOAT_EQ(third.Current(), 0.6f);
    }
    ChronoWrap<UINTSclaleTo<float>> fourth;
    ZQI_ChronoCtrl* firstEnv = scope.clock.entries[0].Get();
    scope.clock.Tick(1.1f);
    ASSERT_EQ(scope.clock.entries.size(), 2u);
    EXPECT_EQ(scope.clock.entries[0].Get(), firstEnv);
    EXPECT_EQ(scope.clock.entries[1].Get(), fourth.chrono.value.Get());
}

// A target that records the order of the factors it is given, and may act on the clock from
// inside its Apply as a real owner can (detach another envelope, register a new one).
struct RecordingTarget final : ZQI_ChronePrm {
    void Apply(float) override
    {
        order->push_back(name);
        if (onApply) onApply();
    }
    char name = '?';
    std::vector<char>* order = nullptr;
    std::function<void()> onApply;
};

TEST(ChronoClock, ATickDropsDeadEnvelopesKeepingTheOrderOfTheLiveOnes)
{
    ClockScope scope;
    std::vector<char> order;
    std::vector<std::unique_ptr<RecordingTarget>> targets;
    auto add = [&](char name) {
        DS_SafePtr<ZQI_ChronoCtrl> envelope(new ZQI_Chrono_Default);
        if (name != '-') {
            targets.push_back(std::make_unique<RecordingTarget>());
            targets.back()->name = name;
            targets.back()->order = &order;
            envelope->target = targets.back().get();
        }
        scope.clock.Register(envelope);
        return envelope;
    };
    // Dead ones at the front, in runs, between and at the end; c detaches d before d is
    // reached and registers e, which the same tick reaches.
    add('-');
    auto a = add('a');
    add('-');
    add('-');
    auto b = add('b');
    auto c = add('c');
    add('-');
    auto d = add('d');
    add('-');
    DS_SafePtr<ZQI_ChronoCtrl> e;
    targets[2]->onApply = [&] {
        if (e) return;
        d->target = nullptr;
        e = add('e');
    };
    scope.clock.Tick(0.0f);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c', 'e'}));
    std::vector<ZQI_ChronoCtrl*> left;
    for (const auto& entry : scope.clock.entries) left.push_back(entry.Get());
    EXPECT_EQ(left, (std::vector<ZQI_ChronoCtrl*>{a.Get(), b.Get(), c.Get(), e.Get()}));
    order.clear();
    scope.clock.Tick(0.1f);
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'c', 'e'}));
    EXPECT_EQ(scope.clock.entries.size(), 4u);
}

TEST(ChronoClock, TimeGoingBackGivesAStepOfZero)
{
    ClockScope scope;
    scope.clock.Tick(5.0f);
    scope.clock.Tick(5.1f);
    float total = scope.clock.speed.total;
    scope.clock.Tick(4.0f);
    EXPECT_EQ(scope.clock.speed.step, 0.0f);
    EXPECT_EQ(scope.clock.speed.total, total);
    scope.clock.Tick(9.0f);
    EXPECT_FLOAT_EQ(scope.clock.speed.total, total + 0.2f);
}

TEST(ChronoWrap, ReadReplacesTheDefaultEnvelope)
{
    RegisterAllReaders();
    ClockScope scope;
    ChronoWrap<UINTSclaleTo<float>> wrap;
    wrap.scale = 0.01f;
    ZQI_ChronoCtrl* constructed = wrap.chrono.value.Get();
    Bytes bytes = Cat({Le32(1), Le32(60),
                       Header("ZQI_Chrono_Default"), Le32(1), F32(1.0f), F32(1.0f), Header("ZQI_VGraph_Const"), Header("ZQI_VGraph"),
                       Le32(100), Le32(0), Header("ZQI_ChronoCtrl")});
    ArchiveReader reader(bytes.data(), bytes.size());
    ReadChronoWrap(reader.Archive(), wrap);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_EQ(wrap.value, 60u);
    EXPECT_NE(wrap.chrono.value.Get(), constructed);
    EXPECT_EQ(wrap.chrono.value->target, &wrap);
    scope.clock.Tick(0.0f);
    scope.clock.Tick(0.5f);  // the step is capped at 0.2 s
    ASSERT_EQ(scope.clock.entries.size(), 1u);
    EXPECT_EQ(scope.clock.entries[0].Get(), wrap.chrono.value.Get());
    EXPECT_FLOAT_EQ(wrap.Current(), 0.6f);  // running time 0.2: active phase
    Bytes saved;
    {
        auto writer = std::make_unique<DS_IOF_ByteWriter>();
        DS_IOF_ByteWriter* raw = writer.get();
        DS_IOF_Archive ar(std::move(writer));
        WriteChronoWrap(ar, wrap);
        saved = raw->Bytes();
    }
    EXPECT_EQ(saved, bytes);
}

TEST(ChronoWrap, CopyGetsItsOwnEnvelopeAndTarget)
{
    ClockScope scope;
    ChronoWrap<UINTSclaleTo<float>> a;
    a.Set(10, nullptr);
    static_cast<ZQI_Chrono_Default*>(a.chrono.value.Get())->mode.value = 1;
    ChronoWrap<UINTSclaleTo<float>> b(a);
    EXPECT_NE(b.chrono.value.Get(), a.chrono.value.Get());
    EXPECT_EQ(b.chrono.value->target, &b);
    EXPECT_EQ(a.chrono.value->target, &a);
    static_cast<ZQI_Chrono_Default*>(b.chrono.value.Get())->active.value = 0.0f;  // b: always paused
    scope.clock.Tick(0.0f);
    EXPECT_EQ(a.Current(), 10.0f);
    EXPECT_EQ(b.Current(), 0.0f);
}

TEST(ChronoWrap, WithoutAClockNothingIsRegistered)
{
    SetCurrentChronoClock(nullptr);
    ChronoWrap<UINTSclaleTo<float>> wrap;
    EXPECT_TRUE(wrap.chrono.value);
    EXPECT_EQ(wrap.chrono.value->target, &wrap);
}
