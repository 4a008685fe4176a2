// The single picture and the picture texts as stored: every level read by class name into
// its fields, the text block's 26 values in order, the records saved back byte for byte, and
// every record cut short failing cleanly.
#include <gtest/gtest.h>

#include <functional>

#include "objects/picture_text.h"
#include "objects/single_picture.h"
#include "picture_text_bytes.h"

namespace {

using namespace picturebytes;

// Registers the classic and scene-object readers before each read, so every test can read on its
// own without a separate setup step.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes)
{
    RegisterPictures();
    return ReadDescription<T>(bytes);
}

// What the static object level and the levels below it hold in StaticObjectRecord.
void ExpectStaticObject(const ZQI_StaticObject& picture)
{
    // The stored 25 is scaled to 10 degrees a second (0.4 per stored unit). The static picture
    // tests below show the same rate: 50 gives 20 and 250 gives 100.
    EXPECT_EQ(picture.turningSpeed.value, 25u);
    EXPECT_FLOAT_EQ(picture.turningSpeed.result, 10.0f) << "degrees a second follow the read value";
    EXPECT_EQ(picture.turningDirection.value, 1);
    // The twelve floats of the record are taken three at a time as corners 0 to 3, in the order
    // they were written.
    EXPECT_EQ(picture.quad.corners[0].value, D3DXVECTOR3(8, 4, 2));
    EXPECT_EQ(picture.quad.corners[1].value, D3DXVECTOR3(8, 20, 2));
    EXPECT_EQ(picture.quad.corners[2].value, D3DXVECTOR3(40, 4, 2));
    EXPECT_EQ(picture.quad.corners[3].value, D3DXVECTOR3(40, 20, 2));
    // These two values come from the system level that SystemLevel writes under the static object.
    // Checking them shows the reader went on through every lower level after the quad.
    EXPECT_EQ(picture.speed.value, 150u) << "the system level below";
    EXPECT_EQ(picture.name, u"stars") << "the description level below";
}

TEST(PictureRecords, TheStaticObjectReadsItsTurningAndQuadOverTheSystem)
{
    const Bytes bytes = StaticObjectRecord();
    const auto picture = Read<ZQI_StaticObject>(bytes);
    ASSERT_TRUE(picture);
    ExpectStaticObject(*picture);
    // Reading leaves the angle at its start; only Update turns it.
    EXPECT_EQ(picture->angle, 0.0f);
    // Saving must give back exactly the input bytes, so any field read but not written (or written
    // in another order) shows here.
    ExpectSavesTheRecordItWasReadFrom(*picture, bytes);
}

TEST(PictureRecords, TheTextBlockReadsItsTwentySixValuesInOrder)
{
    const Bytes bytes = StaticTextRecord();
    const auto text = Read<DS_StaticText>(bytes);
    ASSERT_TRUE(text);
    const PictureTextBlock& b = text->block;
    EXPECT_EQ(b.text.value, u"Hello");
    EXPECT_EQ(b.font.value, u"DejaVu Sans");
    // The thirteen editor values follow the two strings in order, 101 to 113, so a skipped or
    // swapped slot shows as an off-by-one value.
    for (std::size_t i = 0; i < PictureTextBlock::kEditorValues; ++i) EXPECT_EQ(b.editorValues[i], 101u + i) << i;
    EXPECT_EQ(b.shadowOn.value, 1);
    EXPECT_EQ(b.shadowColour.colour.value, 0x336699u);
    EXPECT_EQ(b.shadowColour.translucency.value, 40u);
    // Translucency is stored as a percentage and read as an alpha: 255 - 2.55 x 40 = 153.
    EXPECT_EQ(int(b.shadowColour.translucency.result), 153) << "255 - 2.55 x 40";
    EXPECT_EQ(b.shadowDistance.value, 4u);
    EXPECT_EQ(b.shadowDirection.value, 90u);
    // An angle of 90 degrees gives the vector (cos 90, sin 90) = (0, 1).
    EXPECT_NEAR(b.shadowDirection.direction.x, 0.0f, 1e-6f) << "the direction's vector follows the read angle";
    EXPECT_NEAR(b.shadowDirection.direction.y, 1.0f, 1e-6f);
    EXPECT_EQ(b.carriedColours[0].colour.value, 0x112233u);
    EXPECT_EQ(b.carriedColours[0].translucency.value, 10u);
    EXPECT_EQ(b.carriedColours[1].colour.value, 0x445566u);
    EXPECT_EQ(b.carriedColours[1].translucency.value, 20u);
    EXPECT_EQ(b.carriedValue1.value, 31u);
    EXPECT_EQ(b.carriedValue2.value, 32u);
    // The text block is read before the static object level, so the same lower-level checks must
    // still pass after all 26 values.
    ExpectStaticObject(*text);
    ExpectSavesTheRecordItWasReadFrom(*text, bytes);
}

TEST(PictureRecords, TheLinkAndTheScrollingTextReadTheirOwnValueOverTheText)
{
    // A target of 7 rather than the default 2 shows that the link reads its own value and does not
    // keep a default.
    const auto link = Read<DS_TextLink>(TextLinkRecord(7));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->targetSlide.value, 7u);
    EXPECT_EQ(link->block.shadowDistance.value, 4u);
    ExpectStaticObject(*link);
    // The record is built a second time only to compare it with what is saved.
    ExpectSavesTheRecordItWasReadFrom(*link, TextLinkRecord(7));

    const auto scrolling = Read<DS_ScrollingTex>(ScrollingTextRecord(3));
    ASSERT_TRUE(scrolling);
    EXPECT_EQ(scrolling->direction.value, 3);
    EXPECT_EQ(scrolling->block.font.value, u"DejaVu Sans");
    ExpectStaticObject(*scrolling);
    ExpectSavesTheRecordItWasReadFrom(*scrolling, ScrollingTextRecord(3));
}

TEST(PictureRecords, EveryCutFailsCleanly)
{
    RegisterPictures();
    // Each record is read by class name as the base item type, so the header's name alone chooses
    // the reader for every cut length.
    for (const Bytes& bytes : {StaticObjectRecord(), StaticTextRecord(), TextLinkRecord(), ScrollingTextRecord()})
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

// A text that was never read still writes a full record, and its defaults survive the round trip.
TEST(PictureRecords, ADefaultTextSavesWhatItReadsBack)
{
    // The written record of a fresh text is itself a record the reader takes whole.
    DS_TextLink fresh;
    fresh.targetSlide.Assign(4u);
    fresh.block.shadowColour.colour.Assign(0x0000FFu);
    const Bytes bytes = SaveToBytes(fresh);
    const auto back = Read<DS_TextLink>(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->targetSlide.value, 4u);
    EXPECT_EQ(back->block.shadowColour.colour.value, 0x0000FFu);
    // Fields left untouched come back as their defaults: carried colours white and editor values
    // zero.
    EXPECT_EQ(back->block.carriedColours[1].colour.value, 0xFFFFFFu) << "carried colours start white";
    EXPECT_EQ(back->block.editorValues[3], 0u) << "plain colours start black";
}

}  // namespace
