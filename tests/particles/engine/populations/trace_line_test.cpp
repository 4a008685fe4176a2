// Trace lines: the trail a head leaves, how it ends when the head dies, a second trail after a
// jump, the look of a trace point, and the stored record.
#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/populations/trace_line.h"

namespace {

constexpr float kFrame = 0.1f;

// One frame as the trace node runs it: the head moves first, then the trace line.
void Frame(ZQI_PtclSysPhys_TraceLine& trace, const DS_SafePtr<Particle>& head, const D3DXVECTOR3& step)
{
    head->Position() += step;
    head->Update(kFrame);
    trace.Update(nullptr, kFrame);
}

// Six frames with no movement give one record whose trail stops at two points, both at the head's
// starting place (5, 6).
TEST(TraceLine, StillHeadLeavesTwoPointsTheLastOnTheHead)
{
    ZQI_PtclSysPhys_TraceLine trace;
    DS_SafePtr<Particle> head = NewParticle(D3DXVECTOR3(5.0f, 6.0f, 0.0f));
    trace.StartTrace(head);
    for (int i = 0; i < 6; ++i) Frame(trace, head, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // One StartTrace call gives exactly one record.
    ASSERT_EQ(trace.records.size(), 1u);
    const ParticleList& trail = trace.records[0].points->particles;
    ASSERT_EQ(trail.size(), 2u);
    for (const auto& point : trail) ExpectVectorNear(point->Position(), D3DXVECTOR3(5.0f, 6.0f, 0.0f));
}

TEST(TraceLine, MovingHeadLeavesAPointEveryThreeUnits)
{
    ZQI_PtclSysPhys_TraceLine trace;
    DS_SafePtr<Particle> head = NewParticle();
    trace.StartTrace(head);
    // Nine frames of one unit put the head at x = 9. With points at least three units apart, that
    // leaves room for at least three points.
    for (int i = 0; i < 9; ++i) Frame(trace, head, D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    const ParticleList& trail = trace.records[0].points->particles;
    ASSERT_GE(trail.size(), 3u);
    ExpectVectorNear(trail.back()->Position(), head->Position());
    // The last point is skipped because it follows the head and may sit closer than three units to
    // the point before it.
    for (std::size_t i = 1; i + 1 < trail.size(); ++i)
        EXPECT_GE(trail[i]->Position().x - trail[i - 1]->Position().x, 3.0f) << i;
}

TEST(TraceLine, DeadHeadsTrailFadesThenItsRecordGoes)
{
    ZQI_PtclSysPhys_TraceLine trace;
    DS_SafePtr<Particle> head = NewParticle();
    trace.StartTrace(head);
    for (int i = 0; i < 3; ++i) Frame(trace, head, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The head is marked dead and the test drops its own holder, so only the record still refers
    // to it.
    head->flags |= kParticleDead;
    head = DS_SafePtr<Particle>();
    // The points live one second (the default lifetime) and do not grow in number meanwhile.
    for (int i = 0; i < 8; ++i) {
        // Eight frames are 0.8 s, which is under the one-second lifetime, so the record stays and
        // no point is added for the dead head.
        trace.Update(nullptr, kFrame);
        ASSERT_EQ(trace.records.size(), 1u) << i;
        EXPECT_LE(trace.records[0].points->particles.size(), 2u);
    }
    // Four more frames take the time since the head died to 1.2 s, past the lifetime of the
    // points, and the record is gone.
    for (int i = 0; i < 4; ++i) trace.Update(nullptr, kFrame);
    EXPECT_TRUE(trace.records.empty());
}

TEST(TraceLine, JumpStartsASecondTrailAndTheFirstStopsGrowing)
{
    ZQI_PtclSysPhys_TraceLine trace;
    DS_SafePtr<Particle> head = NewParticle();
    trace.StartTrace(head);
    // Four frames of four units move the head to x = 16 and lay down the first trail.
    for (int i = 0; i < 4; ++i) Frame(trace, head, D3DXVECTOR3(4.0f, 0.0f, 0.0f));
    const std::size_t before = trace.records[0].points->particles.size();
    head->Position() = D3DXVECTOR3(-100.0f, 0.0f, 0.0f);
    head->Update(kFrame);
    head->flags |= kParticleJumped;  // as the loop transform marks a wrap
    // This one Update sees the jump flag, takes the head off the first record and opens a second
    // record for it.
    trace.Update(nullptr, kFrame);
    ASSERT_EQ(trace.records.size(), 2u);
    EXPECT_FALSE(trace.records[0].head);
    EXPECT_EQ(trace.records[1].head.Get(), head.Get());
    // The new record was handled in the same pass: it already has its first point.
    ASSERT_EQ(trace.records[1].points->particles.size(), 1u);
    ExpectVectorNear(trace.records[1].points->particles[0]->Position(), D3DXVECTOR3(-100.0f, 0.0f, 0.0f));
    for (int i = 0; i < 3; ++i) Frame(trace, head, D3DXVECTOR3(4.0f, 0.0f, 0.0f));
    // Three more frames add points only to the new trail; the first keeps the count it had before
    // the jump.
    EXPECT_EQ(trace.records[0].points->particles.size(), before);
}

TEST(TraceLine, GoneHeadsWithEmptyTrailsGoInOnePass)
{
    ZQI_PtclSysPhys_TraceLine trace;
    DS_SafePtr<Particle> dead = NewParticle();
    dead->flags |= kParticleDead;
    DS_SafePtr<Particle> live = NewParticle();
    trace.StartTrace(DS_SafePtr<Particle>());  // a holder without a particle
    trace.StartTrace(dead);
    trace.StartTrace(live);
    // The holder with no particle and the dead head are both dropped in this same pass, so only
    // the live head's record is left.
    trace.Update(nullptr, kFrame);
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].head.Get(), live.Get());
    // One point, not two, shows the live record was visited once, even though the records before
    // it were removed during the pass.
    EXPECT_EQ(trace.records[0].points->particles.size(), 1u);  // updated exactly once
}

TEST(TraceLine, TracePointsTakeTheHeadsSizeAndAlphaInTheChain)
{
    ZQI_PtclSysPhys_TraceLine trace;
    DS_SafePtr<Particle> parent = NewParticle();
    parent->channels[kChannelSize] = 3.0f;
    parent->channels[kChannelAlpha] = 0.5f;
    // The head is a child of a parent with size 3 and alpha 0.5, so its size and alpha are taken
    // through that chain.
    DS_SafePtr<Particle> head = NewChild(parent, 0);
    trace.StartTrace(head);
    // The head's channels are set after its own update, so these values are the ones the trace
    // reads.
    head->Update(kFrame);
    head->channels[kChannelSize] = 2.0f;
    head->channels[kChannelAlpha] = 4.0f;
    trace.Update(nullptr, kFrame);
    const Particle& point = *trace.records[0].points->particles[0];
    EXPECT_EQ(point.Parent(), nullptr);
    EXPECT_FLOAT_EQ(point.channels[kChannelSize], 20.0f * 2.0f * 3.0f);  // width 20 x head size chain
    // The alpha chain 4 x 0.5 = 2 ends as 1.
    EXPECT_FLOAT_EQ(point.channels[kChannelAlpha], 1.0f);                // opacity 1 at birth, clamped chain
}

Bytes TraceLineBytes()
{
    // The blocks come in the order lifetime, width, opacity, each a graph then two words, followed
    // by the point-stripes and physics headers. The test reads 25 as a lifetime of 2.5, 7 and 50
    // as a width of 7 with jitter 0.5, and 60 as an opacity of 0.6.
    return Cat({Header("ZQI_PtclSysPhys_TraceLine", 1), ConstGraphBytes(), Le32(25), Le32(0), ConstGraphBytes(), Le32(7),
                Le32(50), ConstGraphBytes(), Le32(60), Le32(0), Header("ZQI_PtclSysPhys_PntStripes", 1),
                Header("ZQI_PtclSys_Physics", 1)});
}

TEST(TraceLineRecord, ReadsAllBlocksAndEveryCutFails)
{
    auto trace = ReadItem<ZQI_PtclSysPhys_TraceLine>(TraceLineBytes());
    ASSERT_NE(trace, nullptr);
    EXPECT_FLOAT_EQ(trace->lifetime.pair.value.result, 2.5f);
    EXPECT_FLOAT_EQ(trace->width.pair.value.result, 7.0f);
    EXPECT_FLOAT_EQ(trace->width.pair.jitter.result, 0.5f);
    EXPECT_FLOAT_EQ(trace->opacity.pair.value.result, 0.6f);
    // The saved bytes must read back to the same lifetime, so what Save writes is what the reader
    // expects.
    const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { trace->Save(ar); });
    auto again = ReadItem<ZQI_PtclSysPhys_TraceLine>(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(again->lifetime.pair.value.result, 2.5f);
    ExpectEveryItemCutFails(TraceLineBytes());
}

TEST(TraceLineRecord, DefaultsAsConstructed)
{
    ZQI_PtclSysPhys_TraceLine trace;
    EXPECT_FLOAT_EQ(trace.lifetime.pair.value.result, 1.0f);
    EXPECT_FLOAT_EQ(trace.width.pair.value.result, 20.0f);
    EXPECT_FLOAT_EQ(trace.opacity.pair.value.result, 1.0f);
    // The default opacity graph falls from 1 at the start to 0 at half of the life.
    EXPECT_FLOAT_EQ(trace.opacity.graph.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(trace.opacity.graph.Evaluate(0.5f), 0.0f);
}

}  // namespace
