// The timing block: the kept time line per kind, its stored form, and the legacy control that
// older descriptions carry instead.
#include "player/timing/smart_timing.h"

#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "player/timing/manual_time_line.h"
#include "player/timing/random_time_line.h"
#include "player/timing/time_line_control.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace timingfix;

// Registers the readers once for the whole suite, before its first test.
class SmartTiming : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
};

// Named random time line record at version 1; the fourth value is offMax, and the base timing
// record follows.
Bytes RandomRecord(std::uint32_t offMax)
{
    return Cat({WStr("ZQI_RandomTimeLine"), Le32(1), Le32(100), Le32(offMax), Le32(100), Le32(100), Le32(30), Le32(40),
                TimingBase()});
}

// A timing block body without its name and version: kind, mode 2, flags 0x20, then a named time
// line record.
Bytes BlockBody(std::int32_t type, Bytes timeLine)
{
    return Cat({Le32(static_cast<std::uint32_t>(type)), Le32(2), Le32(0x20), timeLine});
}

TEST_F(SmartTiming, ANewBlockIsContinuousAndSwitchingKindsKeepsEachTimeLine)
{
    ZQI_SmartTiming block;
    // A new block starts at kind 0, the continuous one.
    EXPECT_EQ(block.Type(), 0);
    EXPECT_EQ(block.mode.value, 0);
    ASSERT_NE(dynamic_cast<ZQI_ContinuesTimeLine*>(block.Current()), nullptr);
    ZQI_Timing* continuous = block.Current();

    // fadeInSeconds seeds the time lines Set creates: 0.25 s becomes 25 hundredths.
    block.fadeInSeconds = 0.25f;
    block.Set(ZQI_SmartTiming::kRandom, nullptr);
    auto* random = dynamic_cast<ZQI_RandomTimeLine*>(block.Current());
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->ranges.fadeIn.value, 25u);  // the block's defaults went in
    // Edit the random line so the switch back can show it was kept, not rebuilt.
    random->offMax().Assign(700u);

    block.Set(ZQI_SmartTiming::kManual, nullptr);
    EXPECT_NE(dynamic_cast<ZQI_ManualTimeLine*>(block.Current()), nullptr);
    block.Set(ZQI_SmartTiming::kRandom, nullptr);
    // Set returns the kept random line with its 700, not a fresh default.
    EXPECT_EQ(block.Current(), random);
    EXPECT_EQ(random->offMax().value, 700u);
    block.Set(ZQI_SmartTiming::kContinuous, nullptr);
    // The continuous line made by the constructor also survives two switches.
    EXPECT_EQ(block.Current(), continuous);
}

TEST_F(SmartTiming, ReadingInstallsTheStoredTimeLineResetAndKeepsTheContinuousOne)
{
    const Bytes bytes = BlockBody(ZQI_SmartTiming::kRandom, RandomRecord(250));
    ArchiveReader reader(bytes.data(), bytes.size());
    ZQI_SmartTiming block;
    ZQI_Timing* continuous = block.Current();
    block.Read(reader.Archive(), 1);
    // The block consumed exactly its body, time line included.
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    EXPECT_EQ(block.Type(), 1);
    EXPECT_EQ(block.mode.value, 2);
    EXPECT_EQ(block.flags, 0x20);
    auto* random = dynamic_cast<ZQI_RandomTimeLine*>(block.Current());
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(block.perType[1].Get(), random);
    // Reading replaces only the stored kind's entry; the continuous entry from construction stays.
    EXPECT_EQ(block.perType[0].Get(), continuous);
    // speed.last of zero shows the read time line was reset when installed.
    EXPECT_EQ(random->speed.last, 0.0f);
    EXPECT_EQ(random->offMax().value, 250u);

    const Bytes saved = SaveToBytes(block);
    // Saving puts the block's name and version 1 in front of a body identical to the input.
    EXPECT_EQ(saved, Cat({WStr("ZQI_SmartTiming"), Le32(1), bytes}));
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
        ZQI_SmartTiming b;
        b.Read(ar, 1);
    });
}

TEST_F(SmartTiming, ATypeOutsideTheFourKindsFailsTheLoad)
{
    // -1, 4 and the largest int all fall outside kinds 0 to 3.
    for (std::int32_t type : {-1, 4, 0x7FFFFFFF}) {
        const Bytes bytes = BlockBody(type, ContinuousRecord());
        ArchiveReader reader(bytes.data(), bytes.size());
        ZQI_SmartTiming block;
        EXPECT_THROW(block.Read(reader.Archive(), 1), DS_Error) << type;
    }
    // A valid kind with a time line name no reader knows also fails the load.
    const Bytes unknown = BlockBody(0, Cat({WStr("ZQI_NoTimeLine"), Le32(1)}));
    ArchiveReader reader(unknown.data(), unknown.size());
    ZQI_SmartTiming block;
    EXPECT_THROW(block.Read(reader.Archive(), 1), DS_Error);
}

TEST_F(SmartTiming, CopiesShareTheTimeLines)
{
    ZQI_SmartTiming block;
    block.Set(ZQI_SmartTiming::kManual, nullptr);
    block.flags = 0x20;
    ZQI_SmartTiming copy(block);
    // Copying shares the time line objects rather than cloning them.
    EXPECT_EQ(copy.Current(), block.Current());
    EXPECT_EQ(copy.current.UseCount(), 4);  // two current holders, two kept ones
    EXPECT_EQ(copy.perType[0].Get(), block.perType[0].Get());
    EXPECT_EQ(copy.Type(), 2);
    EXPECT_EQ(copy.flags, 0x20);
}

TEST_F(SmartTiming, ASharedRandomTimeLineBecomesCurrentOnlyWhenRandomIsSelected)
{
    DS_SafePtr<ZQI_Timing> shared(new ZQI_RandomTimeLine());
    ZQI_SmartTiming block;
    // The shared line goes only into the random slot; the current line stays continuous until
    // random is selected.
    block.ShareRandomTimeLine(shared);
    EXPECT_NE(block.Current(), shared.Get());
    EXPECT_EQ(block.perType[1].Get(), shared.Get());
    block.Set(ZQI_SmartTiming::kRandom, nullptr);
    EXPECT_EQ(block.Current(), shared.Get());
}

// Legacy control body: kind, mode 2, fourth value offMax, seventh fadeIn, then the segment table;
// the trailing cycle value is written only for the version-2 reads here.
Bytes ControlBody(std::int32_t type, std::uint32_t fadeIn, std::uint32_t offMax, Bytes segments, bool withCycle)
{
    return Cat({Le32(static_cast<std::uint32_t>(type)), Le32(2), Le32(100), Le32(offMax), Le32(100), Le32(100),
                Le32(fadeIn), Le32(50), segments, withCycle ? Le32(400) : Bytes{}});
}

TEST_F(SmartTiming, ALegacyRandomControlBecomesARandomTimeLine)
{
    // Kind 1 with fadeIn 30 (0.3 s), offMax 250, no segments, and the cycle value because it is
    // read as version 2.
    const Bytes bytes = ControlBody(1, 30, 250, Le32(0), true);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_TimeLineControl control;
    control.Read(reader.Archive(), 2);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    // Saving writes the control's name and version 2 in front of the same body.
    EXPECT_EQ(SaveToBytes(control), Cat({WStr("DS_TimeLineControl"), Le32(2), bytes}));

    ZQI_SmartTiming block;
    ConvertLegacyTimeLine(control, block);
    EXPECT_EQ(block.Type(), 1);
    EXPECT_EQ(block.mode.value, 2);
    auto* random = dynamic_cast<ZQI_RandomTimeLine*>(block.Current());
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(block.perType[1].Get(), random);
    EXPECT_FLOAT_EQ(random->ranges.fadeIn.result, 0.3f);

    // Off phases of 1.00 to 2.50 s, drawn by the seeded rand.
    crt::srand(5);
    random->Reset();
    std::vector<float> offEnds;
    float offStart = 0.0f;
    int last = random->GetState();
    for (int frame = 1; frame < 2000 && offEnds.size() < 5; ++frame) {
        random->Advance(static_cast<float>(frame) * 0.05f);
        if (random->GetState() == last) continue;
        last = random->GetState();
        // Entering fading out records the time that phase ends, which is when off begins; entering
        // off then records off's own end, so the difference is one off phase's length.
        if (last == ZQI_Timing::kFadingOut) offStart = random->phaseEnd;
        if (last == ZQI_Timing::kOff) offEnds.push_back(random->phaseEnd - offStart);
    }
    crt::srand(5);
    // Reseeding with 5 replays the same sequence, so the k-th off phase must equal the k-th draw:
    // 100 + rand() % 151 hundredths, 1.00 to 2.50 s.
    for (float off : offEnds) EXPECT_NEAR(off, static_cast<float>(100 + crt::rand() % 151) * 0.01f, 1e-3f);
}

TEST_F(SmartTiming, ALegacyManualControlOfVersionOneKeepsTheTenSecondCycle)
{
    // Version 1 carries no cycle value, so no trailing value is passed.
    const Bytes bytes = ControlBody(2, 50, 100, Cat({Le32(1), Segment(1, 3, 1.5f, 2.5f)}), false);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_TimeLineControl control;
    control.Read(reader.Archive(), 1);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    ZQI_SmartTiming block;
    ConvertLegacyTimeLine(control, block);
    auto* manual = dynamic_cast<ZQI_ManualTimeLine*>(block.Current());
    ASSERT_NE(manual, nullptr);
    // Without a stored cycle the manual line gets a 10 s cycle.
    EXPECT_FLOAT_EQ(manual->cycle.result, 10.0f);
    EXPECT_EQ(manual->segments.size(), 1u);

    // The cut check uses the version-2 form, so the trailing cycle value is cut too.
    ExpectEveryCutFails(ControlBody(2, 50, 100, Cat({Le32(1), Segment(1, 3, 1.5f, 2.5f)}), true),
                        [](DS_IOF_Archive& ar) {
                            DS_TimeLineControl c;
                            c.Read(ar, 2);
                        });
}

TEST_F(SmartTiming, ALegacyTypeOutsideTheFourKindsFailsTheLoad)
{
    DS_TimeLineControl control;
    // Kind 9 lies outside the four kinds.
    control.type.value = 9;
    ZQI_SmartTiming block;
    EXPECT_THROW(ConvertLegacyTimeLine(control, block), DS_Error);
}

TEST_F(SmartTiming, ASegmentCountPastTheEndFailsBeforeAnythingIsAdded)
{
    // The count claims 0x10000000 segments but only one segment's bytes follow.
    const Bytes bytes = Cat({Le32(0x10000000), Segment(1, 2, 1, 2)});
    ArchiveReader reader(bytes.data(), bytes.size());
    TimeLineSegmentSet set;
    EXPECT_THROW(ReadTimeLineSegments(reader.Archive(), set), DS_Error);
    // Failing on the count leaves the set untouched, with not even the first segment added.
    EXPECT_TRUE(set.empty());
}

}  // namespace
