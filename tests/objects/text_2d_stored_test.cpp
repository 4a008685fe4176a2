// The 2D text's stored record, written by hand: it reads what it carries, saves the same
// bytes, fails at every cut and at a hostile count, and its clones share its random time
// line, which becomes the random kind's time line of their timing.
#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "objects/object_readers.h"
#include "objects/text_2d.h"
#include "player/player_readers.h"
#include "player/timing/random_time_line.h"
#include "sprites/sprite_bytes.h"

namespace {

using namespace spritefix;

// A named list of the given links (path, id), version 5, a 2 x 1 grid.
Bytes NamedLinks(std::initializer_list<Bytes> links, std::uint32_t count)
{
    Bytes b = Cat({WStr("list"), Le32(count)});
    for (const Bytes& link : links) b = Cat({b, link});
    return Cat({b, Le32(5), Le32(2), Le32(1), WStr("key"), Le64(3), {0}, F32(0), F32(0), F32(0), Le32(-1)});
}

Bytes RandomTimeLineRecord()
{
    return Cat({WStr("ZQI_RandomTimeLine"), Le32(1), Le32(200), Le32(300), Le32(100), Le32(150), Le32(50), Le32(60),
                WStr("ZQI_Timing"), Le32(1)});
}

// The description base with a random time line in use.
Bytes RandomTimedBase()
{
    DS_ABObj_Constructor base;
    base.name = u"text";
    base.timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    return Saved(base);
}

// Effect 1200; box (10, 20) .. (210, 60); decorations 0 and 1 carried, the shadow on, blue,
// 40 % translucent, 4 texels away; carried 7; direction 315; three text images; picture
// fill; one fill picture; fill scale 50 %; speed 150 %; carried colours and values; fade in
// 2, fade out 6; the random time line; then "Hi" centred on both axes.
Bytes TextRecord(std::uint32_t textImageCount = 3)
{
    Bytes b = Cat({WStr("ZQI_2DTex"), Le32(1), Link("vantorix.dll", 1200)});
    for (float f : {10.0f, 20.0f, 0.0f, 10.0f, 60.0f, 0.0f, 210.0f, 20.0f, 0.0f, 210.0f, 60.0f, 0.0f}) b = Cat({b, F32(f)});
    b = Cat({b, Le32(1), Le32(0x112233), Le32(10), Le32(2), Le32(0), Le32(0x445566), Le32(20), Le32(3), Le32(1),
             Le32(0xFF0000), Le32(40), Le32(4), Le32(7), Le32(315)});
    b = Cat({b, NamedLinks({Link("text.png", 1), Link("effect.png", 2), Link("box.png", 3)}, textImageCount), Le32(1),
             NamedLinks({Link("fill.png", 4)}, 1), Le32(50), Le32(150)});
    b = Cat({b, Le32(0x00FF00), Le32(30), Le32(0x0000FF), Le32(60), Le32(8), Le32(9), Le32(2), Le32(6),
             RandomTimeLineRecord()});
    const Bytes style = Cat({Le32(1), WStr("DejaVu Sans"), Le32(48), Le32(700), Le32(0), Le32(0x0000FF), Le32(0)});
    return Cat({b, WStr("ZQI_Text"), Le32(1), Le32(2), WStr("Hi"), style, Le32(1), Le32(1), Le32(0), RandomTimedBase()});
}

std::unique_ptr<ZQI_2DTex> ReadText(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    auto* text = dynamic_cast<ZQI_2DTex*>(item.get());
    if (text) item.release();
    return std::unique_ptr<ZQI_2DTex>(text);
}

// What the text writes of its own level.
Bytes OwnLevel(ZQI_2DTex& text)
{
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    DS_IOF_ByteWriter* out = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    text.WriteBody(ar);
    return out->Bytes();
}

class StoredText2D : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSceneObjectReaders();
    }
};

TEST_F(StoredText2D, ReadsWhatItCarriesSavesTheSameBytesAndFailsAtEveryCut)
{
    const Bytes bytes = TextRecord();
    std::unique_ptr<ZQI_2DTex> t = ReadText(bytes);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->effectLink.id, 1200);
    EXPECT_EQ(t->box.corners[1].value.y, 60.0f);
    EXPECT_EQ(t->box.corners[3].value.x, 210.0f);
    EXPECT_EQ(t->decorations[0].colour.colour.value, 0x112233u);
    EXPECT_EQ(t->decorations[2].enabled.value, 1);
    EXPECT_EQ(t->decorations[2].colour.translucency.result, 153);  // 255 - 2.55 x 40
    EXPECT_EQ(t->decorations[2].amount.value, 4u);
    EXPECT_EQ(t->carried1.value, 7u);
    // The direction vectors follow the stored degrees.
    EXPECT_NEAR(t->shadowDirection.direction.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(t->shadowDirection.direction.y, -0.70710677f, 1e-5f);
    ASSERT_EQ(t->textImages.value.links.size(), 3u);
    EXPECT_EQ(t->textImages.value.links[2].path, u"box.png");
    EXPECT_EQ(t->fillMode.value, 1);
    ASSERT_EQ(t->fillPicture.value.links.size(), 1u);
    EXPECT_FLOAT_EQ(t->fillScale.result, 0.5f);
    EXPECT_FLOAT_EQ(t->speed.result, 1.5f);
    EXPECT_EQ(t->carriedColours[1].colour.value, 0x0000FFu);
    EXPECT_EQ(t->carried3.value, 9u);
    EXPECT_EQ(t->fadeInKind.value, 2);
    EXPECT_EQ(t->fadeOutKind.value, 6);
    auto* line = dynamic_cast<ZQI_RandomTimeLine*>(t->randomTimeLine.Get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->ranges.onMax.value, 150u);
    EXPECT_EQ(t->text.text.value, u"Hi");
    EXPECT_EQ(t->text.layout1.value, 1);
    EXPECT_EQ(t->text.layout2.value, 1);
    EXPECT_EQ(t->name, u"text");
    EXPECT_EQ(Saved(*t), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(StoredText2D, AnImageCountBeyondTheBytesLeftFailsBeforeAnythingIsMade)
{
    const Bytes bytes = TextRecord(0x7FFFFFFF);
    ArchiveReader reader(bytes.data(), bytes.size());
    EXPECT_THROW(reader.Archive().ReadObjectByName<DS_IOF_Item>(), DS_Error);
}

TEST_F(StoredText2D, ClonesShareTheStoredRandomTimeLineAsTheirTimingsRandomLine)
{
    CanvasDocument canvas;
    std::unique_ptr<ZQI_2DTex> t = ReadText(TextRecord());
    ASSERT_TRUE(t);
    std::unique_ptr<DS_ABObj> object = t->CreateRenderObject();
    ASSERT_TRUE(object);
    auto& clone = static_cast<ZQI_2DTex&>(*object->Description());
    EXPECT_EQ(clone.randomTimeLine.Get(), t->randomTimeLine.Get());
    EXPECT_EQ(clone.timing.Current(), t->randomTimeLine.Get());
    EXPECT_EQ(clone.timing.perType[ZQI_SmartTiming::kRandom].Get(), t->randomTimeLine.Get());
    // The clone keeps every stored setting of its own level.
    EXPECT_EQ(OwnLevel(clone), OwnLevel(*t));
}

TEST_F(StoredText2D, AFreshTextHasARandomTimeLineOfItsOwnAndTakesPercentages)
{
    ZQI_2DTex a, b;
    ASSERT_NE(dynamic_cast<ZQI_RandomTimeLine*>(a.randomTimeLine.Get()), nullptr);
    EXPECT_NE(a.randomTimeLine.Get(), b.randomTimeLine.Get());
    a.speed.Set(200u, nullptr);
    a.fillScale.Set(25u, nullptr);
    EXPECT_FLOAT_EQ(a.speed.result, 2.0f);
    EXPECT_FLOAT_EQ(a.fillScale.result, 0.25f);
}

}  // namespace
