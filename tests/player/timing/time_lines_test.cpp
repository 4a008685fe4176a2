// Time lines: the four stored kinds, their phases with the seeded C-runtime rand, the manual
// segment table, and the dependent time line following a leader through the GUID map.
#include <pthread.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/registry_check.h"
#include "platform/win32/crt_rand.h"
#include "player/app/guid_object_map.h"
#include "player/player_readers.h"
#include "player/timing/depended_time_line.h"
#include "player/timing/manual_time_line.h"
#include "player/timing/random_time_line.h"
#include "player/timing/smart_timing.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace timingfix;

class TimeLines : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
};

TEST_F(TimeLines, FourKindsUnderTheirStoredNamesReadBackAndFailWhenCut)
{
    // Exactly these four names are registered for time lines.
    EXPECT_EQ(RegisteredNames<ZQI_Timing>(), (std::vector<std::string>{"ZQI_ContinuesTimeLine", "ZQI_DependedTimeLine",
                                                                        "ZQI_ManualTimeLine", "ZQI_RandomTimeLine"}));
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_Timing>();
    ExpectEveryTruncatedDefaultFails<ZQI_Timing>();
    // Lookup is by exact name, and this spelling differs from the registered
    // ZQI_ContinuesTimeLine, so nothing is created.
    EXPECT_EQ(CreateTimeLineByName(u"ZQI_ContinuousTimeLine"), nullptr);
}

TEST_F(TimeLines, RandomDefaultsRunHalfSecondFadesAroundOneSecondPhases)
{
    ZQI_RandomTimeLine t;
    // Before any Advance a fresh random line is off but reports level 1.
    EXPECT_EQ(t.GetState(), ZQI_Timing::kOff);
    EXPECT_FLOAT_EQ(t.GetLevel(), 1.0f);
    EXPECT_FLOAT_EQ(t.GetCycleLength(), 2.0f);
    // Default phases implied by the table: fade-in from 0 to 0.5, on until 1.5, fade-out until
    // 2.0, off until 3.0, then fade-in again; for example at 1.6 the fade-out is 0.1 s in, level 1
    // - 0.1/0.5 = 0.8.
    struct Step { float time; int state; float level; };
    // Frames of 0.1 s: the first one starts the fade-in, which ends 0.5 s of clock later.
    const Step steps[] = {{0.1f, ZQI_Timing::kFadingIn, 0.2f}, {0.5f, ZQI_Timing::kFadingIn, 1.0f},
                          {0.8f, ZQI_Timing::kOn, 1.0f},       {1.6f, ZQI_Timing::kFadingOut, 0.8f},
                          {2.2f, ZQI_Timing::kOff, 0.0f},       {2.9f, ZQI_Timing::kOff, 0.0f},
                          {3.2f, ZQI_Timing::kFadingIn, 0.4f}};
    float now = 0.0f;
    for (const Step& s : steps) {
        // Frames of 0.1 s up to each step's time; the small margin absorbs rounding of the summed
        // floats.
        while (now < s.time - 1e-4f) {
            now += 0.1f;
            t.Advance(now);
        }
        SCOPED_TRACE(s.time);
        EXPECT_EQ(t.GetState(), s.state);
        EXPECT_NEAR(t.GetLevel(), s.level, 1e-4f);
    }
}

TEST_F(TimeLines, RandomOffPhasesAreTheSeededDrawsInWholeHundredths)
{
    crt::srand(2024);
    ZQI_RandomTimeLine t;
    t.offMin().Assign(100u);
    // Off phases of 100 to 300 hundredths, so each draw is 100 + rand() % 201.
    t.offMax().Assign(300u);
    std::vector<float> measured;
    float offStart = 0.0f;
    int last = t.GetState();
    for (int frame = 1; frame <= 4000 && measured.size() < 8; ++frame) {
        t.Advance(static_cast<float>(frame) * 0.05f);
        if (t.GetState() != last) {
            // Same off-phase measurement as in the legacy control test: fade-out end to off end.
            if (t.GetState() == ZQI_Timing::kFadingOut) offStart = t.phaseEnd;
            if (t.GetState() == ZQI_Timing::kOff) measured.push_back(t.phaseEnd - offStart);
            last = t.GetState();
        }
    }
    ASSERT_EQ(measured.size(), 8u);
    // Replaying seed 2024 must reproduce every measured off length in order.
    crt::srand(2024);
    for (float off : measured) {
        const float expected = static_cast<float>(100 + crt::rand() % 201) * 0.01f;
        EXPECT_NEAR(off, expected, 1e-3f);
        EXPECT_GE(off, 1.0f - 1e-3f);
        EXPECT_LE(off, 3.0f + 1e-3f);
    }
}

TEST_F(TimeLines, PickCoversTheFullUnsignedRange)
{
    crt::srand(7);
    const std::uint32_t r = static_cast<std::uint32_t>(crt::rand());
    crt::srand(7);
    // For 0 to UINT_MAX the span max - min + 1 would wrap to 0 in 32 bits; the pick returns the
    // raw draw instead.
    EXPECT_EQ(PickHundredths(0u, UINT_MAX), r);
    // With min above max the pick returns min.
    EXPECT_EQ(PickHundredths(300u, 100u), 300u);
    crt::srand(7);
    // The ordinary case: 100 + r % 201 for a range of 100 to 300.
    EXPECT_EQ(PickHundredths(100u, 300u), 100u + r % 201u);
}

TEST_F(TimeLines, AJumpFollowsOneChainOfPhasesOnly)
{
    ZQI_RandomTimeLine t;
    t.speed.Set(50u, nullptr);  // 50 x 0.2 s = 10 s of clock in one frame
    t.Advance(0.0f);
    t.Advance(1.0f);
    // off -> fading in and stop: the next frame continues from there.
    EXPECT_EQ(t.GetState(), ZQI_Timing::kFadingIn);
    // The next frame of the same size goes on from fading in and ends in fading out.
    t.Advance(2.0f);
    EXPECT_EQ(t.GetState(), ZQI_Timing::kFadingOut);
}

TEST_F(TimeLines, ZeroLengthFadesGiveFiniteLevels)
{
    ZQI_RandomTimeLine t;
    // Both fades set to zero length; every frame's level must still be finite and within 0 to 1.
    t.ranges.fadeIn.Set(0u, nullptr);
    t.ranges.fadeOut.Set(0u, nullptr);
    for (int frame = 1; frame < 100; ++frame) {
        t.Advance(static_cast<float>(frame) * 0.05f);
        ASSERT_TRUE(std::isfinite(t.GetLevel()));
        ASSERT_GE(t.GetLevel(), 0.0f);
        ASSERT_LE(t.GetLevel(), 1.0f);
    }
}

// Advances a manual time line to position p from a fresh reset, in steps of at most 0.2 s.
void MoveTo(ZQI_ManualTimeLine& t, float p)
{
    t.Reset();
    float now = 0.0f;
    while (now < p - 1e-5f) {
        // The last step is clamped so the clock lands exactly on p.
        now = std::min(now + 0.1f, p);
        t.Advance(now);
    }
}

TEST_F(TimeLines, ManualSegmentTable)
{
    ZQI_ManualTimeLine t;
    // Segment from 2 to 6 with fade-in ending at 3 and fade-out starting at 5.
    ASSERT_TRUE(AddTimeLineSegment(t.segments, {2, 6, 3, 5}));
    struct Case { float p; int state; float level; float length; };
    // Levels follow the fades: 2.5 is halfway through 2 to 3 and 5.5 halfway through 5 to 6, both
    // 0.5. The cycle length is 6 - 2 = 4 while the segment is ahead or running, and 0 once it has
    // passed at 8.
    const Case cases[] = {
        {1.5f, ZQI_Timing::kOff, 0.0f, 4.0f},     {2.5f, ZQI_Timing::kFadingIn, 0.5f, 4.0f},
        {4.0f, ZQI_Timing::kOn, 1.0f, 4.0f},      {5.5f, ZQI_Timing::kFadingOut, 0.5f, 4.0f},
        {8.0f, ZQI_Timing::kOff, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        MoveTo(t, c.p);
        EXPECT_EQ(t.GetState(), c.state);
        EXPECT_NEAR(t.GetLevel(), c.level, 1e-4f);
        EXPECT_FLOAT_EQ(t.GetCycleLength(), c.length);
    }
    // Further ahead than 3 s a segment does not count yet.
    ZQI_ManualTimeLine far;
    // From 1.5 the start at 5 is 3.5 s ahead.
    AddTimeLineSegment(far.segments, {5, 6, 5.5f, 5.5f});
    MoveTo(far, 1.5f);
    EXPECT_FLOAT_EQ(far.GetCycleLength(), 0.0f);
}

TEST_F(TimeLines, StoredSegmentsThatBreakTheOrderAreDroppedAndOddFadesKept)
{
    const float inf = INFINITY;
    // Manual record: name, version 1, a value 1000, a segment count of 6, the six segments, then
    // the base record.
    const Bytes bytes = Cat({WStr("ZQI_ManualTimeLine"), Le32(1), Le32(1000), Le32(6),
                             Segment(2, 6, 1, 5),        // fade-in end before start: kept
                             Segment(16, 12, 13, 15),    // end before start: dropped
                             Segment(3, 4, 3, 4),        // overlaps the first: dropped
                             Segment(20, inf, 21, 22),   // not finite: dropped
                             Segment(30, 32, 31, NAN),   // not finite: dropped
                             Segment(40, 44, 41, 43), TimingBase()});
    ArchiveReader reader(bytes.data(), bytes.size());
    auto read = reader.Archive().ReadObjectByName<ZQI_Timing>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    auto& manual = dynamic_cast<ZQI_ManualTimeLine&>(*read);
    // Only the segments starting at 2 and 40 survive.
    ASSERT_EQ(manual.segments.size(), 2u);
    EXPECT_FLOAT_EQ(manual.segments.begin()->start, 2.0f);
    EXPECT_FLOAT_EQ(manual.segments.rbegin()->start, 40.0f);
    // The kept segment's fade-in ends at 1, before its start at 2, yet levels must stay within 0
    // to 1 throughout.
    for (float p = 0.05f; p < 8.0f; p += 0.25f) {
        MoveTo(manual, p);
        ASSERT_GE(manual.GetLevel(), 0.0f) << p;
        ASSERT_LE(manual.GetLevel(), 1.0f) << p;
    }
    MoveTo(manual, 3.0f);
    // At 3 s the fade-in has already ended at 1, so the segment is fully on.
    EXPECT_EQ(manual.GetState(), ZQI_Timing::kOn);

    TimeLineSegmentSet alone;
    // Adding checks the same order rules: end before start is refused and an odd fade-in is
    // accepted.
    EXPECT_FALSE(AddTimeLineSegment(alone, {6, 2, 3, 5}));
    EXPECT_TRUE(AddTimeLineSegment(alone, {2, 6, 1, 5}));

    // A fade-out of no length at its very end is over, not NaN.
    ZQI_ManualTimeLine sharp;
    // The fade-out starts at 2, the segment's end, so it has zero length.
    AddTimeLineSegment(sharp.segments, {1, 2, 1.5f, 2});
    MoveTo(sharp, 2.0f);
    EXPECT_EQ(sharp.GetState(), ZQI_Timing::kFadingOut);
    EXPECT_EQ(sharp.GetLevel(), 0.0f);
}

TEST_F(TimeLines, AManualCycleOfZeroIsOff)
{
    ZQI_ManualTimeLine t;
    AddTimeLineSegment(t.segments, {0, 6, 1, 5});
    // A cycle of zero leaves the line off at level 0 with a position that is not NaN.
    t.SetDuration(0u);
    t.Advance(0.1f);
    t.Advance(0.2f);
    EXPECT_EQ(t.GetState(), ZQI_Timing::kOff);
    EXPECT_EQ(t.GetLevel(), 0.0f);
    EXPECT_FALSE(std::isnan(t.position));
}

// A leader runtime object with a random time line under a fixed GUID.
struct Leader {
    explicit Leader(GUID id)
    {
        // The description carries kLeaderId and runs a random time line; the dependent tests find
        // the wrapping PlainObject through that GUID.
        auto d = std::make_unique<DS_ABObj_Constructor>();
        d->guid = id;
        d->timing.Set(ZQI_SmartTiming::kRandom, nullptr);
        object = std::make_unique<PlainObject>(std::move(d));
    }
    // The leader's current time line, which the tests set state and level on directly.
    ZQI_Timing& Line() { return *object->GetTiming().Current(); }
    std::unique_ptr<PlainObject> object;
};

constexpr GUID kLeaderId{0x11, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

TEST_F(TimeLines, DependentModeOneRunsOneFadeCycleAfterTheLeaderComesOn)
{
    Leader leader(kLeaderId);
    ZQI_DependedTimeLine follower;
    follower.leaderGuid.Set(kLeaderId, nullptr);  // the change binds the leader
    ASSERT_EQ(follower.leader, &leader.object->GetTiming());
    // Mode 1: run one fade cycle of its own after the leader switches on, instead of mirroring.
    follower.dependMode.Assign(1);

    leader.Line().state = ZQI_Timing::kOff;
    follower.Advance(9.9f);
    // Off at 9.9 then fading in at 10.0 is the off-to-on switch that starts the cycle.
    leader.Line().state = ZQI_Timing::kFadingIn;
    follower.Advance(10.0f);
    struct Case { float t; int state; float level; };
    // The cycle starting at 10: fade-in 10 to 10.5 (0.5 at 10.25), on until 11.5, fade-out 11.5 to
    // 12.0 (0.5 at 11.75), then off.
    const Case cases[] = {{10.25f, ZQI_Timing::kFadingIn, 0.5f}, {11.0f, ZQI_Timing::kOn, 1.0f},
                          {11.75f, ZQI_Timing::kFadingOut, 0.5f}, {12.1f, ZQI_Timing::kOff, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        follower.Advance(c.t);
        EXPECT_EQ(follower.GetState(), c.state);
        EXPECT_NEAR(follower.GetLevel(), c.level, 1e-4f);
    }
    // Still on: no new off-to-on switch of the leader, so no new cycle.
    follower.Advance(13.0f);
    EXPECT_FALSE(follower.running);
    EXPECT_EQ(follower.GetState(), ZQI_Timing::kOff);
}

TEST_F(TimeLines, DependentDelaysAreSeededDraws)
{
    Leader leader(kLeaderId);
    ZQI_DependedTimeLine follower;
    follower.leaderGuid.Set(kLeaderId, nullptr);
    follower.dependMode.Assign(1);
    follower.delayMin().Assign(50u);
    follower.delayMax().Assign(250u);
    crt::srand(99);
    // Delay of 50 to 250 hundredths: 50 + rand() % 201, then scaled to seconds.
    const float delay = static_cast<float>(50 + crt::rand() % 201) * 0.01f;
    // Reseeding makes the follower's first draw after the switch equal the precomputed delay.
    crt::srand(99);
    leader.Line().state = ZQI_Timing::kOff;
    follower.Advance(1.0f);
    leader.Line().state = ZQI_Timing::kOn;
    follower.Advance(2.0f);
    // t1 is switch time plus delay, and t2 - t1 is the default 0.5 s fade-in.
    EXPECT_NEAR(follower.t1, 2.0f + delay, 1e-5f);
    EXPECT_NEAR(follower.t2 - follower.t1, 0.5f, 1e-5f);
}

TEST_F(TimeLines, DependentRecordsOfVersionOneMirrorAndThreeReadAsTwo)
{
    Leader leader(kLeaderId);
    const Bytes v1 = Cat({WStr("ZQI_DependedTimeLine"), Le32(1), WStr("{00000011-0002-0003-0405-060708090A0B}"),
                          TimingBase()});
    ArchiveReader r1(v1.data(), v1.size());
    auto mirror = r1.Archive().ReadObjectByName<ZQI_Timing>();
    EXPECT_EQ(r1.Buffer().BytesLeft(), 0u);
    // Binding resolves the stored GUID to the leader object created above.
    mirror->BindAfterBuild();
    leader.Line().state = ZQI_Timing::kFadingOut;
    leader.Line().level = 0.25f;
    // A version-1 record mirrors: it returns the leader's live state and level.
    EXPECT_EQ(mirror->GetState(), ZQI_Timing::kFadingOut);
    EXPECT_FLOAT_EQ(mirror->GetLevel(), 0.25f);

    // Version 3 adds mode 1, delays 10 and 20, two values of 150 and fades of 30 and 40
    // hundredths.
    const Bytes v3 = Cat({WStr("ZQI_DependedTimeLine"), Le32(3), WStr("{00000011-0002-0003-0405-060708090A0B}"),
                          Le32(1), Le32(10), Le32(20), Le32(150), Le32(150), Le32(30), Le32(40), TimingBase()});
    ArchiveReader r3(v3.data(), v3.size());
    auto read = r3.Archive().ReadObjectByName<ZQI_Timing>();
    EXPECT_EQ(r3.Buffer().BytesLeft(), 0u);
    auto& d = dynamic_cast<ZQI_DependedTimeLine&>(*read);
    EXPECT_EQ(d.dependMode.value, 1);
    EXPECT_EQ(d.delayMax().value, 20u);
    // Fades of 30 and 40 hundredths read as 0.3 and 0.4 s.
    EXPECT_FLOAT_EQ(d.ranges.fadeIn.result, 0.3f);
    EXPECT_FLOAT_EQ(d.ranges.fadeOut.result, 0.4f);
}

TEST_F(TimeLines, MirrorsInARingAnswerOffInsteadOfRecursing)
{
    const GUID a{1}, b{2};
    auto makeObject = [](GUID own, GUID follows) {
        auto d = std::make_unique<DS_ABObj_Constructor>();
        d->guid = own;
        auto line = std::make_unique<ZQI_DependedTimeLine>();
        line->leaderGuid.Assign(follows);
        // The kind is set through value directly so SetTimeLine installs the dependent line as
        // current.
        d->timing.value = ZQI_SmartTiming::kDependent;
        d->timing.SetTimeLine(std::move(line));
        return std::make_unique<PlainObject>(std::move(d));
    };
    auto first = makeObject(a, b);
    auto second = makeObject(b, a);
    // Binding makes each object's mirror follow the other, forming a ring.
    first->GetTiming().Current()->BindAfterBuild();
    second->GetTiming().Current()->BindAfterBuild();
    // Asking either side gives off at level 0 instead of an endless chain of questions.
    EXPECT_EQ(first->GetTiming().Current()->GetState(), ZQI_Timing::kOff);
    EXPECT_EQ(first->GetTiming().Current()->GetLevel(), 0.0f);
}

// Timing blocks where block i mirrors block i + 1 and the last runs a random time line; each
// mirror's leader is set directly, as binding would through the GUID map.
struct MirrorChain {
    explicit MirrorChain(std::size_t length)
    {
        // length + 1 blocks, so every block but the last gets a leader.
        for (std::size_t i = 0; i <= length; ++i) blocks.push_back(std::make_unique<ZQI_SmartTiming>());
        for (std::size_t i = 0; i < length; ++i) {
            auto line = std::make_unique<ZQI_DependedTimeLine>();
            line->leader = blocks[i + 1].get();
            blocks[i]->value = ZQI_SmartTiming::kDependent;
            blocks[i]->SetTimeLine(std::move(line));
        }
        blocks.back()->Set(ZQI_SmartTiming::kRandom, nullptr);
    }
    // The dynamic_cast on a reference throws std::bad_cast if block i's current line is not
    // dependent.
    ZQI_DependedTimeLine& Mirror(std::size_t i) { return dynamic_cast<ZQI_DependedTimeLine&>(*blocks[i]->Current()); }
    ZQI_Timing& End() { return *blocks.back()->Current(); }
    std::vector<std::unique_ptr<ZQI_SmartTiming>> blocks;
};

// Runs f on a thread with a stack of 512 KiB, far less than a chain of 100 000 questions asked
// one inside the other would need.
void OnSmallStack(const std::function<void()>& f)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, 512 * 1024), 0);
    pthread_t thread;
    // A lambda with no captures converts to the plain function pointer pthread_create needs.
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    // f is passed as the thread's void* argument; the cast drops const only to fit that type, and
    // f outlives the thread because of the join.
    ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

TEST_F(TimeLines, AMirrorChainOfAnyLengthAnswersWhatItsEndAnswers)
{
    // Chains of 100 000 can only pass on the 512 KiB stack if each question walks the chain
    // without one nested call per link.
    for (const std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{100000}}) {
        SCOPED_TRACE(length);
        MirrorChain chain(length);
        struct Answer { int state; float level; };
        const Answer ends[] = {{ZQI_Timing::kFadingIn, 0.3f}, {ZQI_Timing::kFadingOut, 0.25f}};
        std::vector<Answer> seen;
        OnSmallStack([&] {
            for (const Answer& end : ends) {
                chain.End().state = end.state;
                chain.End().level = end.level;
                // Head, middle and last mirror; for a chain of 1 all three are mirror 0.
                for (const std::size_t i : {std::size_t{0}, length / 2, length - 1})
                    seen.push_back({chain.Mirror(i).GetState(), chain.Mirror(i).GetLevel()});
            }
        });
        // Two end answers times three mirrors; k / 3 picks the end answer that entry was asked
        // under.
        ASSERT_EQ(seen.size(), 6u);
        for (std::size_t k = 0; k < seen.size(); ++k) {
            EXPECT_EQ(seen[k].state, ends[k / 3].state);
            EXPECT_EQ(seen[k].level, ends[k / 3].level);
        }
    }
}

TEST_F(TimeLines, AMirrorChainFollowsChangesAnywhereAlongIt)
{
    MirrorChain chain(5);
    chain.End().state = ZQI_Timing::kFadingIn;
    chain.End().level = 0.5f;
    ZQI_DependedTimeLine& head = chain.Mirror(0);
    EXPECT_EQ(head.GetState(), ZQI_Timing::kFadingIn);

    struct Step { const char* change; std::function<void()> apply; int state; float level; };
    // Each step acts on a different link; the head must reflect it at once. The first gives the
    // continuous kind's on at 1. Mode 1 on mirror 2 cuts its own fade cycle in, off without a
    // leader switch. The kept random line keeps the fading-in 0.5 set before. A GUID matching no
    // object unbinds mirror 3.
    const Step steps[] = {
        {"the end switches to the continuous kind", [&] { chain.blocks.back()->Set(ZQI_SmartTiming::kContinuous, nullptr); },
         ZQI_Timing::kOn, 1.0f},
        {"a middle mirror runs its own fade cycle", [&] { chain.Mirror(2).dependMode.Set(1, nullptr); },
         ZQI_Timing::kOff, 0.0f},
        {"it mirrors again", [&] { chain.Mirror(2).dependMode.Set(0, nullptr); }, ZQI_Timing::kOn, 1.0f},
        {"the end's kept random time line comes back", [&] { chain.blocks.back()->Set(ZQI_SmartTiming::kRandom, nullptr); },
         ZQI_Timing::kFadingIn, 0.5f},
        {"a middle mirror loses its leader", [&] { chain.Mirror(3).leaderGuid.Set(GUID{0x7A}, nullptr); },
         ZQI_Timing::kOff, 0.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        EXPECT_EQ(head.GetState(), step.state);
        EXPECT_EQ(head.GetLevel(), step.level);
    }
}

TEST_F(TimeLines, AMirrorChainRunningIntoARingIsOffAllAlong)
{
    MirrorChain chain(6);
    chain.End().state = ZQI_Timing::kOn;
    // Mirror 5 now leads back to block 2, so mirrors 0 and 1 run into a ring of 2 to 5 and never
    // reach the end.
    chain.Mirror(5).leader = chain.blocks[2].get();  // 2 -> 3 -> 4 -> 5 -> 2
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(chain.Mirror(i).GetState(), ZQI_Timing::kOff);
        EXPECT_EQ(chain.Mirror(i).GetLevel(), 0.0f);
    }
}

TEST_F(TimeLines, ADependentWithoutLeaderIsOff)
{
    ZQI_DependedTimeLine t;
    t.leaderGuid.Set(GUID{0x77}, nullptr);
    // A GUID naming no object leaves no leader bound.
    EXPECT_EQ(t.leader, nullptr);
    EXPECT_EQ(t.GetState(), ZQI_Timing::kOff);
    EXPECT_EQ(t.GetLevel(), 0.0f);
    // Without a leader, Advance returns the time it was given.
    EXPECT_EQ(t.Advance(3.0f), 3.0f);
}

}  // namespace
