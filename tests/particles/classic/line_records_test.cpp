// The classic lines' stored records: every class and version read by class name, the old
// records whose two blocks change places, saves that read back the same, and every record
// cut short or with a point count past its bytes failing cleanly.
#include <gtest/gtest.h>

#include <algorithm>

#include "particles/classic/growing_sliding_lines.h"
#include "particles/classic/line_bytes.h"
#include "particles/classic/shooting_line.h"
#include "particles/classic/waving_line.h"

namespace {

using namespace linebytes;

// What the look block (version 1) and the system block (version 11) leave behind.
void ExpectBlocks(const ClassicParticleParams& look, const ClassicParticleParams& own, bool swapped)
{
    // With swapped set, the version-1 look block is expected in the system's own params and the
    // version-11 block in the line's look, so each check follows the stored version rather than
    // the field it landed in.
    const ClassicParticleParams& v1 = swapped ? own : look;
    const ClassicParticleParams& v11 = swapped ? look : own;
    EXPECT_EQ(v1.presetName.value, u"look");
    EXPECT_EQ(v1.glowMode.value, 0);
    EXPECT_EQ(v1.colour.colours.value.size(), 2u);
    EXPECT_EQ(v11.presetName.value, u"preset");
    EXPECT_EQ(v11.glowMode.value, 2);
    EXPECT_EQ(v11.colour.colours.value.size(), 3u);
    EXPECT_EQ(v11.flags, 0x11);
}

TEST(LineRecord, GrowingLinesOfBothVersionsOverBothLineLevels)
{
    struct Case {
        std::uint32_t version, lineVersion;
        int retract;
        bool swapped;
    };
    // In these cases the swap follows the line level alone: line version 1, which also stores the
    // extra word 77 before the system level, swaps the blocks, and line version 2 does not. The
    // retract word exists only from growing version 2 on, so version 1 reads 0.
    for (const Case& c : {Case{1, 2, 0, false}, Case{2, 2, 1, false}, Case{2, 1, 1, true}, Case{1, 1, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.version << "/" << c.lineVersion);
        const auto g = ReadDescription<ZQI_GrovingLine>(GrowingRecord(c.version, c.lineVersion));
        ASSERT_TRUE(g);
        // Envelopes are stored as in, out, start, end, so 25 is the third word of the first path
        // envelope and 60 is the fourth word of the second.
        EXPECT_EQ(g->pathWidthEnvelope.startLevel.value, 25u);
        EXPECT_EQ(g->pathOpacityEnvelope.endLevel.value, 60u);
        EXPECT_EQ(g->retract.value, c.retract);
        // These come from the static level: width 12, the second word (90) of its width envelope
        // and the fourth word (40) of its opacity envelope.
        EXPECT_FLOAT_EQ(g->width.result, 12.0f);
        EXPECT_EQ(g->widthEnvelope.fadeOutStart.value, 90u);
        EXPECT_EQ(g->opacityEnvelope.endLevel.value, 40u);
        ASSERT_EQ(g->path.points.size(), 3u);
        // The third point of the default path, (60, 40), read back with z 0.
        EXPECT_EQ(g->path.points[2]->value, D3DXVECTOR3(60, 40, 0));
        // The word 1 before the look block in the line level, then the two floats after it: 3 and
        // -4.
        EXPECT_EQ(g->showHead.value, 1);
        EXPECT_FLOAT_EQ(g->headNormalOffset.value, 3.0f);
        EXPECT_FLOAT_EQ(g->headTangentOffset.value, -4.0f);
        EXPECT_EQ(g->speed.value, 150u);
        EXPECT_EQ(g->name, u"stars");
        EXPECT_EQ(g->GetKind(), 9);
        ExpectBlocks(g->lineParams, g->params, c.swapped);
    }
}

TEST(LineRecord, SlidingShootingTearsAndWavingLinesRead)
{
    const auto s = ReadDescription<ZQI_SlidingLine>(SlidingRecord());
    ASSERT_TRUE(s);
    // Segment length 40 and direction mode 1 are the two words before the static level in the
    // sliding record.
    EXPECT_EQ(s->segmentLength.value, 40u);
    EXPECT_EQ(s->directionMode.value, 1);
    EXPECT_EQ(s->path.points.size(), 3u);
    ExpectBlocks(s->lineParams, s->params, false);

    // Shooting version 1 stores its blocks in the other order, so it is checked as swapped.
    for (std::uint32_t v : {1u, 2u}) {
        const auto shot = ReadDescription<ZQI_ShootingLine>(ShootingLevel(v));
        ASSERT_TRUE(shot);
        EXPECT_FLOAT_EQ(shot->shotCounter.minInterval.value, 0.25f);
        EXPECT_FLOAT_EQ(shot->shotCounter.maxInterval.value, 0.75f);
        EXPECT_FLOAT_EQ(shot->shotSpeed.result, 120.0f);
        EXPECT_EQ(shot->waveAmplitude.value, 6u);
        EXPECT_EQ(shot->tailLength.value, 50u);
        EXPECT_FLOAT_EQ(shot->width.result, 9.0f);
        EXPECT_EQ(shot->tailWidthEnvelope.startLevel.value, 10u);
        // The stored frequency word 500 reads as a result of 0.1.
        EXPECT_FLOAT_EQ(shot->waveFrequency.result, 0.1f);
        EXPECT_EQ(shot->showHeads.value, 1);
        EXPECT_FLOAT_EQ(shot->storedFloat2.value, 2.5f);
        EXPECT_EQ(shot->GetKind(), 8);
        ExpectBlocks(shot->lineParams, shot->params, v < 2);
    }
    // The tears record wraps a version-2 shooting level, so its blocks are not swapped.
    const auto tears = ReadDescription<ZQI_Tears>(TearsRecord());
    ASSERT_TRUE(tears);
    EXPECT_EQ(tears->tailLength.value, 50u);
    ExpectBlocks(tears->lineParams, tears->params, false);

    const auto w = ReadDescription<ZQI_WavingLine>(WavingRecord());
    ASSERT_TRUE(w);
    EXPECT_FLOAT_EQ(w->width.result, 14.0f);
    EXPECT_EQ(w->widthEnvelope.endLevel.value, 50u);
    EXPECT_EQ(w->amplitude.value, 20u);
    // The stored ratio 50 reads as 0.5, and the straight line's two points come back with z 0.
    EXPECT_FLOAT_EQ(w->secondWaveRatio.result, 0.5f);
    EXPECT_EQ(w->showHead.value, 1);
    EXPECT_FLOAT_EQ(w->headTangentOffset.value, -3.0f);
    EXPECT_EQ(w->start.value, D3DXVECTOR3(10, 24, 0));
    EXPECT_EQ(w->end.value, D3DXVECTOR3(54, 24, 0));
    ExpectBlocks(w->lineParams, w->params, false);
}

// Every occurrence of from in bytes replaced by to.
Bytes Replaced(Bytes bytes, const Bytes& from, const Bytes& to)
{
    // Searching resumes after the inserted bytes, so a replacement that itself contains from is
    // not replaced again.
    std::ptrdiff_t offset = 0;
    for (;;) {
        const auto at = std::search(bytes.begin() + offset, bytes.end(), from.begin(), from.end());
        if (at == bytes.end()) return bytes;
        offset = at - bytes.begin();
        bytes.erase(at, at + std::ptrdiff_t(from.size()));
        bytes.insert(bytes.begin() + offset, to.begin(), to.end());
        offset += std::ptrdiff_t(to.size());
    }
}

// Saved, read back and saved again, each class writes the same bytes; a current record whose
// blocks are stored as a writer stores them (version 11, the alpha start level twice) is
// written back byte for byte up to the description level, which carries a GUID.
TEST(LineRecord, SavesWriteWhatWasReadAndReadBackTheSame)
{
    struct Case {
        Bytes bytes;
        bool current;
    };
    const Case cases[] = {{GrowingRecord(2), true},  {GrowingRecord(1, 1), false}, {SlidingRecord(), true},
                          {ShootingLevel(2), true},  {ShootingLevel(1), false},    {TearsRecord(), true},
                          {WavingRecord(), true}};
    // The look block as a writer saves it: version 11 and the longer body, so a current record can
    // be compared with its save byte for byte.
    const Bytes writtenLook = Cat({Le32(11), WStr("look"), BlockBody(11, 14)});
    for (const Case& c : cases) {
        // Current records get both the look block and each version-11 body rewritten into the
        // written form. Old-layout records are read as stored and are only checked to save the
        // same way twice.
        const Bytes bytes =
            c.current ? Replaced(Replaced(c.bytes, LookBlock(), writtenLook), BlockBody(11), BlockBody(11, 14)) : c.bytes;
        const auto first = ReadDescription<DS_ABObj_Constructor>(bytes);
        ASSERT_TRUE(first);
        const Bytes saved = SaveToBytes(*first);
        const auto again = ReadDescription<DS_ABObj_Constructor>(saved);
        ASSERT_TRUE(again);
        // A second save of what the first save read must match it exactly, so nothing is lost or
        // reordered in the round trip.
        EXPECT_EQ(SaveToBytes(*again), saved);
        if (!c.current) continue;
        // Only the bytes before the trailing description level are compared, because that level
        // carries a GUID.
        const std::size_t head = bytes.size() - DescriptionLevel().size();
        ASSERT_GE(saved.size(), head);
        for (std::size_t i = 0; i < head; ++i) ASSERT_EQ(saved[i], bytes[i]) << "byte " << i;
    }
}

TEST(LineRecordCuts, EveryRecordCutShortFailsCleanly)
{
    // The classes must be registered before any record can be read by its class name.
    RegisterClassic();
    // The reader asks only for the item base, so the class name in each record's header picks the
    // class that reads it.
    const auto readItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    for (const Bytes& b : {GrowingRecord(1, 1), GrowingRecord(2), SlidingRecord(), ShootingLevel(1), TearsRecord(),
                           WavingRecord()})
        ExpectEveryCutFails(b, readItem);
}

TEST(LineRecordCuts, PointCountsPastTheBytesLeftFailBeforeAnythingIsMade)
{
    RegisterClassic();
    // A point count of 2^30, where each point written by SplinePoint takes ten words, needs far
    // more bytes than any of these records holds.
    const Bytes huge = Le32(0x40000000u);
    for (const Bytes& b : {GrowingRecord(2, 2, huge), SlidingRecord(huge), ShootingLevel(2, huge)}) {
        ArchiveReader reader(b.data(), b.size());
        EXPECT_THROW(reader.Archive().ReadObjectByName<DS_IOF_Item>(), DS_Error);
    }
}

}  // namespace
