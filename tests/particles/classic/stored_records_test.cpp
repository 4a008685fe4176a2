// The classic systems' stored records: the parameter block body of every version, the system
// level of every version, the through-space level, and every record cut short.
#include <gtest/gtest.h>

#include "particles/classic/classic_bytes.h"

namespace {

using namespace classicbytes;

// Reads BlockBody(v) into a fresh block and fails, naming the version, unless ReadFrom returns 0.
// The block is returned either way, so callers still check its fields after a failed read.
std::unique_ptr<ClassicParticleParams> ReadBlock(std::int32_t v)
{
    auto block = std::make_unique<ClassicParticleParams>();
    const Bytes bytes = BlockBody(v);
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { block->Read(ar, v); }), 0u) << "version " << v;
    return block;
}

TEST(ClassicBlockRecord, EveryVersionReadsItsFieldsAndKeepsDefaultsForTheRest)
{
    // Each expectation below is written as "v >= n ? stored : default". The field is read from
    // version n on, and older versions keep the block's own default. For example, v = 6 gives 1
    // grid column, glow mode 2 and oscillation mode 0.
    for (std::int32_t v = 1; v <= 11; ++v) {
        SCOPED_TRACE(v);
        const auto b = ReadBlock(v);
        ASSERT_EQ(b->textures.value.links.size(), 1u);
        EXPECT_EQ(b->textures.value.links[0].path, u"c:\\spark.png");
        EXPECT_EQ(b->textures.value.id, 7);
        // The grid is stored from version 7 with 4 columns. Versions 1 to 6 fall back to a single
        // column.
        EXPECT_EQ(b->GridColumns(), v >= 7 ? 4u : 1u);
        EXPECT_EQ(b->effectLink.id, 1000);
        EXPECT_FLOAT_EQ(b->frameSpeed.result, 0.03f);
        EXPECT_EQ(b->frameDirection.value, 1);
        EXPECT_EQ(b->verticalFlip.value, 1);
        EXPECT_EQ(b->particleSize.value, 40u);
        EXPECT_EQ(b->colour.colours.value.front(), 0x0000FFu);
        // Version 11 adds a third colour and colour mode 2. Earlier bodies keep two colours and
        // mode 0.
        EXPECT_EQ(b->colour.colours.value.size(), v >= 11 ? 3u : 2u);
        EXPECT_EQ(b->colour.mode.value, v >= 11 ? 2 : 0);
        EXPECT_EQ(b->colour.translucency.value, 20u);
        // Version 1 ends after the colour.
        EXPECT_EQ(b->sizeEnvelope.fadeInEnd.value, v >= 2 ? 10u : 0u);
        // Version 1 stops before the envelopes, so this fade-out start stays at 1.0 and the jitter
        // below at 1.0.
        EXPECT_FLOAT_EQ(b->alphaEnvelope.fadeOutStart.result, v >= 2 ? 0.7f : 1.0f);
        EXPECT_FLOAT_EQ(b->spinJitter.result, v >= 2 ? 0.75f : 1.0f) << "a stored jitter is not lost";
        EXPECT_EQ(b->Technique(), v >= 2 ? 1 : 0);
        EXPECT_EQ(b->sizeEnvelope.endLevel.value, v >= 3 ? 12u : 0u);
        EXPECT_EQ(b->alphaEnvelope.startLevel.value, v >= 3 ? 14u : 0u) << "the second value wins";
        EXPECT_EQ(b->alphaEnvelope.endLevel.value, 0u) << "never stored";
        // Up to version 3 the orientation follows the spin speed (4, not 0): spinning.
        EXPECT_EQ(b->orientation.value, v >= 4 ? 1 : v >= 2 ? 2 : 0);
        EXPECT_EQ(b->startAngle.value, v >= 4 ? 45u : 0u);
        EXPECT_EQ(b->glowMode.value, v >= 5 ? 2 : 0);
        // Before version 5 no glow is stored, and the defaults show: mode 0, colour 0xFFFF and
        // brightness 2.
        EXPECT_EQ(b->glowColour.value, v >= 5 ? 0x00FF00u : 0xFFFFu);
        EXPECT_FLOAT_EQ(b->glowBrightness.result, v >= 5 ? 3.0f : 2.0f);
        EXPECT_EQ(b->alphaOscillation.Mode(), v >= 8 ? 1 : 0);
        EXPECT_EQ(b->sizeOscillation.frequency.value, v >= 8 ? 30u : 50u);
        // Version 9 brings the flags together with gravity 35 and drag 0.08. All three are zero
        // before it.
        EXPECT_EQ(b->flags, v >= 9 ? 0x11 : 0);
        EXPECT_FLOAT_EQ(b->gravity.result, v >= 9 ? 35.0f : 0.0f);
        EXPECT_FLOAT_EQ(b->drag.result, v >= 9 ? 0.08f : 0.0f);
        // The normal wobble amplitude is stored from version 10. Older bodies keep 50.
        EXPECT_FLOAT_EQ(b->normalWobble.Amplitude(), v >= 10 ? 70.0f : 50.0f);
    }
}

// A block read as version 11 must save to exactly BlockBody(11, 14). The size assert comes before
// the loop, so the loop indexes both buffers in range and stops at the first differing byte.
TEST(ClassicBlockRecord, SaveWritesTheVersionElevenBodyByteForByte)
{
    const auto b = ReadBlock(11);
    const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { b->Save(ar); });
    const Bytes expected = BlockBody(11, 14);
    ASSERT_EQ(saved.size(), expected.size());
    for (std::size_t i = 0; i < saved.size(); ++i) ASSERT_EQ(saved[i], expected[i]) << "byte " << i;
}

TEST(ClassicSystemRecord, EveryVersionOfTheSystemLevelReads)
{
    for (std::uint32_t v = 1; v <= 5; ++v) {
        SCOPED_TRACE(v);
        // Only SystemLevel(v) changes across the loop. The through-space fields ahead of it are
        // the same for every v, so any difference comes from the system level.
        const auto s = ReadDescription<ZQI_ThroughSpaceCtrl>(Cat({Header("ZQI_ThroughSpaceCtrl", 3), Le32(50),
                                                                  Bytes(48, 0), Le32(25), Le32(1), Bytes(12, 0),
                                                                  Bytes{0}, Le32(200), SystemLevel(v)}));
        ASSERT_TRUE(s);
        const ClassicParticleParams& b = s->params;
        EXPECT_EQ(b.textures.value.links.size(), 1u);
        EXPECT_EQ(b.textures.value.path, u"c:\\spark.png");
        EXPECT_EQ(b.effectLink.id, 1000);
        EXPECT_EQ(b.particleSize.value, 40u);
        EXPECT_EQ(b.colour.colours.value.front(), 0x0000FFu);
        EXPECT_EQ(b.colour.translucency.value, 20u);
        // The legacy shape index 5 names the rain-drop preset, misspelt as stored.
        EXPECT_EQ(b.presetName.value, v >= 5 ? u"preset" : u"Rain dreop");
        EXPECT_EQ(b.frameDirection.value, v > 1 ? 1 : 0);
        // The speed reads 150 only for system levels 4 and 5. Levels 1 to 3 leave it at 100.
        EXPECT_EQ(s->speed.value, v == 4 || v == 5 ? 150u : 100u);
        EXPECT_EQ(s->name, u"stars");
        EXPECT_EQ(s->GetKind(), 8);
    }
}

TEST(ClassicSystemRecord, ALegacyShapeIndexOutsideTheTableOrAnEmptyListKeepsThePresetName)
{
    struct Case {
        std::uint32_t version;
        Bytes shape;
    };
    // Each case gives a level version and its shape bytes, and every case must end with an empty
    // preset name. Version 2 uses indices 6 and 0xFFFFFFFF, version 3 a lone 0, and version 4 two
    // words.
    const Case cases[] = {{2, Le32(6)}, {2, Le32(0xFFFFFFFF)}, {3, Le32(0)}, {4, Cat({Le32(1), Le32(9)})}};
    for (const Case& c : cases) {
        // Only the version-4 level carries the extra 32-bit word before the description level,
        // matching its longer layout.
        const Bytes level = Cat({Header("ZQI_ParticleSystemCtrl", c.version), TextureList(1), c.shape,
                                 Link("", 0), Le32(1), Le32(8), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0),
                                 c.version == 4 ? Le32(100) : Bytes{}, DescriptionLevel()});
        const auto s = ReadDescription<ZQI_ThroughSpaceCtrl>(Cat({Header("ZQI_ThroughSpaceCtrl", 3), Le32(50), Bytes(48, 0),
                                                                  Le32(25), Le32(1), Bytes(12, 0), Bytes{0}, Le32(200), level}));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->params.presetName.value, u"");
    }
    // These lookups check the name table directly, so the empty names above come from the stored
    // shape bytes and not from a lookup that never matches.
    EXPECT_EQ(LegacyShapePresetName(0), std::u16string(u"Particle shape 1"));
    EXPECT_EQ(LegacyShapePresetName(3), std::u16string(u"Sphere"));
    EXPECT_EQ(LegacyShapePresetName(4), std::u16string(u"Bubble"));
}

TEST(ThroughSpaceRecord, EveryVersionReadsAndOlderOnesConvertTheirEnvelopesAndSpeed)
{
    // Every through-space version 1 to 3 is read both receding and not, with the same counter,
    // quad, turn and centre expected each time.
    for (std::uint32_t v = 1; v <= 3; ++v) {
        for (bool receding : {false, true}) {
            SCOPED_TRACE(testing::Message() << "version " << v << (receding ? " receding" : ""));
            const auto s = ReadDescription<ZQI_ThroughSpaceCtrl>(ThroughSpaceRecord(v, receding));
            ASSERT_TRUE(s);
            EXPECT_FLOAT_EQ(s->counter.rate.result, 10.0f);
            EXPECT_EQ(s->shape.quad.corners[3].value, D3DXVECTOR3(64, 48, 0));
            EXPECT_FLOAT_EQ(s->turnSpeed.result, 10.0f);
            EXPECT_EQ(s->turnDirection.value, 1);
            EXPECT_EQ(s->centre.value, D3DXVECTOR3(32, 24, 0));
            EXPECT_EQ(s->receding, receding);
            // The block's stored envelopes come after the conversion, so they stand.
            EXPECT_EQ(s->params.alphaEnvelope.fadeOutStart.value, 70u);
            // Version 1 moves the frame speed into the particle speed: 3 x 0.01 = 0.03. The
            // block's frame speed then reads 100. Versions 2 and 3 keep a frame speed of 3 and a
            // particle speed of 2.
            if (v == 1) {
                // The frame speed (slider 3, x 0.01) became the particles' time scale.
                EXPECT_FLOAT_EQ(s->particleSpeed.result, 0.03f);
                EXPECT_EQ(s->params.frameSpeed.value, 100u);
            } else {
                EXPECT_FLOAT_EQ(s->particleSpeed.result, 2.0f);
                EXPECT_EQ(s->params.frameSpeed.value, 3u);
            }
        }
    }
}

TEST(ThroughSpaceRecord, OlderLevelsOverAnOldBlockTakeTheConvertedEnvelopes)
{
    // A version-1 block stores no envelopes, so the conversion shows.
    for (bool receding : {false, true}) {
        // A level-2 record over a version-1 block. Receding gives an alpha fade-in end of 0 and a
        // fade-out start of 90. Not receding gives 10 and 100. The size fade-out start is 100
        // either way.
        const auto s = ReadDescription<ZQI_ThroughSpaceCtrl>(ThroughSpaceRecord(2, receding, 1));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->params.alphaEnvelope.fadeInEnd.value, receding ? 0u : 10u);
        EXPECT_EQ(s->params.alphaEnvelope.fadeOutStart.value, receding ? 90u : 100u);
        EXPECT_EQ(s->params.sizeEnvelope.fadeOutStart.value, 100u);
    }
}

TEST(ThroughSpaceRecord, SaveWritesWhatWasReadAndReadsBackTheSame)
{
    const Bytes bytes = ThroughSpaceRecord(3, false, 11, 14);
    const auto s = ReadDescription<ZQI_ThroughSpaceCtrl>(bytes);
    ASSERT_TRUE(s);
    const Bytes saved = SaveToBytes(*s);
    // The description level carries a GUID drawn at build time, so compare up to it.
    const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
    ASSERT_GE(saved.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) ASSERT_EQ(saved[i], head[i]) << "byte " << i;
    const auto again = ReadDescription<ZQI_ThroughSpaceCtrl>(saved);
    ASSERT_TRUE(again);
    // The second save must equal the first exactly. This includes the description level, because
    // the GUID read back in is written out again.
    EXPECT_EQ(SaveToBytes(*again), saved);
}

TEST(ClassicRecordCuts, EveryRecordCutShortFailsCleanly)
{
    RegisterClassic();
    const auto readItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    // Three groups are cut at every length, and every cut must fail: whole through-space records 1
    // to 3, system levels 1 to 4 under a fixed through-space prefix, and block bodies 1 to 11 read
    // straight into a block.
    for (std::uint32_t v = 1; v <= 3; ++v) ExpectEveryCutFails(ThroughSpaceRecord(v), readItem);
    for (std::uint32_t v = 1; v <= 4; ++v)
        ExpectEveryCutFails(Cat({Header("ZQI_ThroughSpaceCtrl", 3), Le32(50), Bytes(48, 0), Le32(25), Le32(1),
                                 Bytes(12, 0), Bytes{0}, Le32(200), SystemLevel(v)}),
                            readItem);
    for (std::int32_t v = 1; v <= 11; ++v) {
        SCOPED_TRACE(v);
        ExpectEveryCutFails(BlockBody(v), [v](DS_IOF_Archive& ar) {
            ClassicParticleParams b;
            b.Read(ar, v);
        });
    }
}

TEST(ClassicRecordCuts, StoredCountsBeyondTheBytesLeftFailBeforeAnythingIsMade)
{
    RegisterClassic();
    const auto readItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    // Every record below shares this through-space prefix and then claims a count of 2^31. The
    // read must throw DS_Error rather than trust the count.
    const Bytes prefix = Cat({Header("ZQI_ThroughSpaceCtrl", 3), Le32(50), Bytes(48, 0), Le32(25), Le32(1), Bytes(12, 0),
                              Bytes{0}, Le32(200)});
    // A legacy link count, a shape-index count and a colour count of 2^31.
    const Bytes links = Cat({prefix, Header("ZQI_ParticleSystemCtrl", 4), Le32(0x80000000u), DescriptionLevel()});
    // This record is like the links one, but it stores a link count of 0 first, so the huge count
    // lands on the shape indices.
    const Bytes shapes =
        Cat({prefix, Header("ZQI_ParticleSystemCtrl", 4), Le32(0), Le32(0x80000000u), DescriptionLevel()});
    // A version-5 level filled out up to its colour list, whose count is the last word written.
    Bytes colours = Cat({prefix, Header("ZQI_ParticleSystemCtrl", 5), Le32(11), WStr(""), TextureList(11),
                         Link("", 0), Le32(1), Le32(0), Le32(0), Le32(0), Le32(8), Le32(1), Le32(0x80000000u)});
    for (const Bytes& bytes : {links, shapes, colours}) {
        ArchiveReader reader(bytes.data(), bytes.size());
        EXPECT_THROW(readItem(reader.Archive()), DS_Error);
    }
}

}  // namespace
