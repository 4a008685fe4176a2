// Stored levels of the generator family: every version of the generator and textured
// levels, the single picture's two versions, the falling stars with their headerless
// region; each read back cut at every byte fails cleanly, and what is read saves the same.
#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "player/player_readers.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/generator_fixture.h"

namespace {

using namespace genfix;

// "DS_FallingStars" 1: speed 10, rate 50, direction 90, size 16, glow 25, hold 100, fade-in
// 50, fade-out 50, the region (10, 20)-(300, 200), then textured level 3.
Bytes StarsRecord()
{
    // The eight speed, rate, direction, size, glow, hold, fade-in and fade-out values follow the
    // version directly. The test below expects speed 10 to read back as 80.0, glow 25 as 2.0, hold
    // 100 as 1.0 and each fade of 50 as 0.5.
    Bytes b = Cat({WStr("DS_FallingStars"), Le32(1), Le32(10), Le32(50), Le32(90), Le32(16), Le32(25), Le32(100),
                   Le32(50), Le32(50)});
    // These are four corners of three coordinates each: (10, 20, 0), (10, 200, 0), (300, 20, 0)
    // and (300, 200, 0). No name or version goes before them, so corner 3 is read back as (300,
    // 200, 0).
    const float region[12] = {10, 20, 0, 10, 200, 0, 300, 20, 0, 300, 200, 0};
    for (float f : region) b = Cat({b, F32(f)});
    // TexLevel(3) takes generator version 3 by default, so lifetime 7 and size 9 close the record;
    // the stars test expects them as 0.07 and 0.09.
    return Cat({b, TexLevel(3)});
}

class GeneratorStoredForms : public ::testing::Test {
protected:
    // Runs once before any test of the suite, so the readers are registered before the by-name
    // read of the falling stars.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterGeneratorReaders();
    }
};

TEST_F(GeneratorStoredForms, EveryVersionOfTheGeneratorAndTexturedLevelsReadsWhatItCarries)
{
    // Every textured version (1 to 3) is crossed with every generator version (1 to 3), nine
    // levels in all.
    for (std::uint32_t tv = 1; tv <= 3; ++tv) {
        for (std::uint32_t gv = 1; gv <= 3; ++gv) {
            SCOPED_TRACE(testing::Message() << "textured " << tv << ", generator " << gv);
            const Bytes bytes = TexLevel(tv, gv);
            auto g = std::make_unique<TestGenerator>();
            ReadLevel(bytes, *g);
            ASSERT_EQ(g->images.size(), 2u);
            EXPECT_EQ(g->images[1].path, u"b.png");
            EXPECT_EQ(g->effectLink.id, 1110);
            EXPECT_EQ(g->firstColour.colour.value, 0x112233u);
            // Ten per cent of 255 is 25.5, and 255 - 25.5 = 229.5 is stored as 229.
            EXPECT_EQ(g->firstColour.translucency.result, std::uint8_t(229)) << "255 - 25.5, truncated";
            EXPECT_EQ(g->secondColour.colour.value, 0x445566u);
            EXPECT_EQ(g->blendMode.value, 2);
            // Flips are stored only from textured version 2 and the texture kind only from version
            // 3; older levels leave 0 in them.
            EXPECT_EQ(g->verticalFlip.value, tv >= 2 ? 1 : 0);
            EXPECT_EQ(g->horizontalFlip.value, tv >= 2 ? 1 : 0);
            EXPECT_EQ(g->textureKind, tv > 2 ? 1 : 0);
            // Sources appear only from generator version 2. Each stored source carries only a
            // position, so previous stays at zero.
            EXPECT_EQ(g->sources.size(), gv > 1 ? 2u : 0u);
            if (gv > 1) {
                EXPECT_EQ(g->sources.back().position, D3DXVECTOR3(4.0f, 5.0f, 6.0f));
                EXPECT_EQ(g->sources.back().previous, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
            }
            // Before generator version 3, lifetime and rate keep 20 and 30, and size, speed and
            // emission keep 0.
            const bool current = gv >= 3;
            EXPECT_EQ(g->lifetime.value, current ? 7u : 20u);
            EXPECT_EQ(g->rate.value, current ? 8u : 30u);
            EXPECT_EQ(g->particleSize.value, current ? 9u : 0u);
            EXPECT_EQ(g->particleSpeed.value, current ? 10u : 0u);
            EXPECT_EQ(g->emission.value, current ? 1 : 0);
            // The name "s" comes from the DescriptionBase bytes that end every generator level.
            EXPECT_EQ(g->name, u"s");
            auto clone = g->Clone();
            // The clone works out its rate result from the copied value: 8 gives 8.0 and the
            // default 30 gives 30.0.
            EXPECT_FLOAT_EQ(clone->rate.result, current ? 8.0f : 30.0f) << "the clone's rate follows its value";
            // A fresh generator reads every prefix of the bytes, so a failure at any byte cuts
            // into whichever level holds it.
            ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
                TestGenerator cut;
                cut.Read(ar, ar.ReadClassHeader());
            });
            // Only the newest pair is compared with a save, because older levels lack fields that
            // a save writes.
            if (tv == 3 && gv == 3) {
                EXPECT_EQ(Saved(*g), bytes);
            }
        }
    }
}

TEST_F(GeneratorStoredForms, AStoredCountBeyondTheBytesLeftFailsBeforeAnythingIsMade)
{
    // A source count of 0x7FFFFFFF is followed by the 12 bytes of one source, far fewer than the
    // count asks for.
    const Bytes bytes = Cat({WStr("DS_ParticleGenerator"), Le32(3), Le32(0x7FFFFFFF), F32(1), F32(2), F32(3)});
    TestGenerator g;
    ArchiveReader reader(bytes.data(), bytes.size());
    EXPECT_THROW(g.Read(reader.Archive(), reader.Archive().ReadClassHeader()), DS_Error);
    // Empty sources show the count was checked against the bytes left before any source was kept.
    EXPECT_TRUE(g.sources.empty());
}

TEST_F(GeneratorStoredForms, SourcesPastTheLiveBoundAreReadPastAndDropped)
{
    // Source i at (i, -i, 0.5); the fields after the sources must still be read right.
    struct Case { std::size_t stored, kept; };
    // The three cases are one under the bound, at the bound, and three past it.
    const std::size_t bound = DS_ParticleGenerator::kMaxLive;
    for (const Case c : {Case{bound - 1, bound - 1}, Case{bound, bound}, Case{bound + 3, bound}}) {
        SCOPED_TRACE(c.stored);
        Bytes bytes = Cat({WStr("DS_ParticleGenerator"), Le32(3), Le32(static_cast<std::uint32_t>(c.stored))});
        for (std::size_t i = 0; i < c.stored; ++i) {
            // Source i is appended as (i, -i, 0.5), 12 bytes per source.
            for (const float f : {float(i), -float(i), 0.5f}) {
                const Bytes one = F32(f);
                for (const std::uint8_t byte : one) bytes.push_back(byte);
            }
        }
        bytes = Cat({bytes, Le32(7), Le32(8), Le32(9), Le32(10), Le32(1), DescriptionBase()});
        TestGenerator g;
        ArchiveReader reader(bytes.data(), bytes.size());
        // The qualified call reads only the generator level, which is the first level in these
        // bytes; the textured read would expect its own name first.
        ASSERT_NO_THROW(g.DS_ParticleGenerator::Read(reader.Archive(), reader.Archive().ReadClassHeader()));
        // Zero bytes left proves the dropped sources were skipped over and the five fields and the
        // description after them were consumed.
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        ASSERT_EQ(g.sources.size(), c.kept);
        // The first source is kept and the overflow is dropped from the end, so the last kept
        // source is kept - 1, e.g. (kMaxLive - 1, -(kMaxLive - 1), 0.5).
        EXPECT_EQ(g.sources.front().position, D3DXVECTOR3(0.0f, 0.0f, 0.5f));
        EXPECT_EQ(g.sources.back().position, D3DXVECTOR3(float(c.kept - 1), -float(c.kept - 1), 0.5f));
        EXPECT_EQ(g.lifetime.value, 7u);
        EXPECT_EQ(g.emission.value, 1);
        EXPECT_EQ(g.name, u"s");
    }
}

TEST_F(GeneratorStoredForms, TheTextureRecordNamesTheFirstPicture)
{
    TestGenerator g;
    // Before any read there is no picture: the link is null, the mode 0 and the scale 1.
    const DescriptionTextureRecord none = g.GetTextureRecord();
    EXPECT_EQ(none.link, nullptr);
    EXPECT_EQ(none.mode, 0);
    EXPECT_FLOAT_EQ(none.scale, 1.0f);
    ReadLevel(TexLevel(3), g);
    const DescriptionTextureRecord record = g.GetTextureRecord();
    // After level 3 is read, the record points at the first stored picture, and its mode is 1, the
    // same as the texture kind read.
    EXPECT_EQ(record.link, &g.images.front());
    EXPECT_EQ(record.mode, 1);
    EXPECT_FALSE(record.flag);
}

TEST_F(GeneratorStoredForms, TheSinglePictureReadsBothVersions)
{
    for (std::uint32_t v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        Bytes b = Cat({WStr("DS_SingleRectGN"), Le32(v)});
        // Twelve floats 0 to 11 fill four corners, so corner 3 is (9, 10, 11).
        for (int i = 0; i < 12; ++i) b = Cat({b, F32(float(i))});
        // Only version 1 carries two extra floats (99, 98); they are read past, and the corners
        // and position are unchanged.
        if (v < 2) b = Cat({b, F32(99), F32(98)});
        // The static generator level's (5, 6, 7) becomes the position; the textured level 3 then
        // gives the two pictures.
        b = Cat({b, WStr("DS_StaticGenerator"), Le32(1), F32(5), F32(6), F32(7), TexLevel(3)});
        TestSingleRect g;
        ReadLevel(b, g);
        EXPECT_EQ(g.quad.corners[3].value, D3DXVECTOR3(9.0f, 10.0f, 11.0f));
        EXPECT_EQ(g.position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
        EXPECT_EQ(g.images.size(), 2u);
        ExpectEveryCutFails(b, [](DS_IOF_Archive& ar) {
            TestSingleRect cut;
            cut.Read(ar, ar.ReadClassHeader());
        });
        // Version 1 is not compared with a save, since the extra floats are not written back.
        if (v == 2) {
            EXPECT_EQ(Saved(g), b);
        }
    }
}

TEST_F(GeneratorStoredForms, FallingStarsReadByNameWithTheirRegionWithoutAHeader)
{
    const Bytes bytes = StarsRecord();
    ArchiveReader reader(bytes.data(), bytes.size());
    // The record begins with its class name, which selects the registered type; the region inside
    // it carries no header of its own.
    std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    auto* stars = dynamic_cast<DS_FallingStars*>(item.get());
    ASSERT_NE(stars, nullptr);
    EXPECT_FLOAT_EQ(stars->starSpeed.result, 80.0f);
    EXPECT_EQ(stars->starRate.value, 50u);
    EXPECT_EQ(stars->direction.value, 90u);
    // A stored angle of 90 gives a direction vector with y of 1.
    EXPECT_NEAR(stars->direction.direction.y, 1.0f, 1e-6f) << "the direction's vectors follow the stored angle";
    EXPECT_EQ(stars->starSize.value, 16u);
    EXPECT_FLOAT_EQ(stars->glowFactor.result, 2.0f);
    EXPECT_FLOAT_EQ(stars->holdTime.result, 1.0f);
    EXPECT_FLOAT_EQ(stars->fadeInTime.result, 0.5f);
    EXPECT_FLOAT_EQ(stars->fadeOutTime.result, 0.5f);
    EXPECT_EQ(stars->region.corners[3].value, D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    EXPECT_FLOAT_EQ(stars->lifetime.result, 0.07f) << "lifetime in hundredths";
    EXPECT_FLOAT_EQ(stars->particleSize.result, 0.09f);
    // Saving writes the same bytes back, the headerless region included.
    EXPECT_EQ(Saved(*stars), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

}  // namespace
