// The stored levels of the sprite texts, written by hand: every version reads what it carries,
// old records get their legacy timing as a random time line, every cut fails, and the current
// versions save back to the same bytes.
#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "objects/object_readers.h"
#include "objects/sprite_text.h"
#include "player/player_readers.h"
#include "player/timing/random_time_line.h"
#include "sprites/sprite_bytes.h"

namespace {

using namespace spritefix;

// The picture key stored from version 3 on; the first test expects the key it reads to print back
// as exactly this text, braces and case included.
constexpr const char* kGuid = "{0123ABCD-4567-89EF-0123-456789ABCDEF}";

// Centre (200, 100), height 41, width 101, effect link 1201, then the sprite level.
Bytes StatLevel()
{
    // Every level below ends with this one. It holds the static base header at version 2, the
    // centre as three floats (200, 100, 0), then height 41 and width 101 as 32-bit values, the two
    // effect headers at version 1 each, the link to fx.dll number 1201, and the sprite level. The
    // tests read these back as height, width and effectLink.
    return Cat({WStr("DS_StatBaseFXCtrl"), Le32(2), F32(200), F32(100), F32(0), Le32(41), Le32(101),
                WStr("DS_BaseFXCtrl"), Le32(1), WStr("DS_FXParticleSystemCtrl"), Le32(1), Link("fx.dll", 1201),
                SpriteLevel(7)});
}

// The static level of the version: values 1 and 2, "Hi", the font, the GUID key from version
// 3, legacy timing (500, 500, on, 1000) in version 1.
Bytes StaticLevel(std::uint32_t v, std::uint32_t legacyOn = 3000)
{
    // The fields go in a fixed order: the header with version v, the values 1 and 2, the text,
    // three 32-bit values and the font face. Then the GUID block only from version 3 and the four
    // legacy timing values only in version 1. StatLevel always comes last, so a reader that takes
    // the optional parts in another order or for other versions fails the whole-buffer check in
    // ReadAll.
    Bytes b = Cat({WStr("DS_StaticTextConstructor"), Le32(v), Le32(1), Le32(2), WStr("Hi"), Le32(40), Le32(400), Le32(0),
                   WStr("DejaVu Sans")});
    // From version 3 the picture key is stored as a GUID string and a name, followed by one
    // further byte.
    if (v >= 3) b = Cat({b, WStr(kGuid), WStr("pic"), {1}});
    // The second test expects each legacy value back at a tenth: 500 gives fades of 50, the
    // default on time 3000 gives on times of 300, and 1000 gives off times of 100. An on time of 0
    // gives no random time line at all.
    if (v == 1) b = Cat({b, Le32(500), Le32(500), Le32(legacyOn), Le32(1000)});
    return Cat({b, StatLevel()});
}

// Reads one object by its stored class name and also expects the buffer to be used up, so a record
// that reads correctly but leaves trailing bytes still fails the test.
std::unique_ptr<DS_IOF_Item> ReadAll(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    auto item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    return item;
}

class StoredSpriteText : public ::testing::Test {
protected:
    // Registers both reader sets once for the whole suite, before any test reads a record by its
    // class name.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSceneObjectReaders();
    }
};

TEST_F(StoredSpriteText, EveryKindReadsItsLevelsAndSavesThemBack)
{
    const Bytes still = StaticLevel(3);
    // A scrolling text at version 2 stores 4, 2, 128 and 512 ahead of a complete static level; the
    // test reads them back as period, direction, pictureHeight and pictureWidth.
    const Bytes scrolling = Cat({WStr("DS_ScrollingTextConstructor"), Le32(2), Le32(4), Le32(2), F32(128), F32(512), still});
    // A text link at version 1 stores the target slide 1 ahead of the static level.
    const Bytes link = Cat({WStr("DS_TextLinkConstructor"), Le32(1), Le32(1), still});
    // All three kinds must read as the static text, so the fields checked inside the loop come
    // from the shared static level each record wraps.
    for (const Bytes* bytes : {&still, &scrolling, &link}) {
        auto item = ReadAll(*bytes);
        auto* text = dynamic_cast<DS_StaticTextConstructor*>(item.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, u"Hi");
        EXPECT_EQ(text->font.face, u"DejaVu Sans");
        EXPECT_EQ(GuidToString(text->pictureKey.id).path, u"{0123ABCD-4567-89EF-0123-456789ABCDEF}");
        EXPECT_EQ(text->pictureKey.name, u"pic");
        EXPECT_EQ(text->height.value, 41u);
        EXPECT_EQ(text->width.value, 101u);
        EXPECT_EQ(text->effectLink.id, 1201);
        // Saving must reproduce the input byte for byte, which holds only for the current versions
        // built here.
        EXPECT_EQ(Saved(*item), *bytes);
        ExpectEveryCutFails(*bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
    auto scroll = ReadAll(scrolling);
    auto& s = static_cast<DS_ScrollingTextConstructor&>(*scroll);
    EXPECT_EQ(s.period, 4u);
    EXPECT_EQ(s.direction, 2);
    EXPECT_EQ(s.pictureHeight, 128.0f);
    EXPECT_EQ(s.pictureWidth, 512.0f);
    // The casts here depend on the record names; the loop above has already checked that each
    // object reads as a static text.
    EXPECT_EQ(static_cast<DS_TextLinkConstructor&>(*ReadAll(link)).targetSlide, 1u);
}

TEST_F(StoredSpriteText, OldRecordsKeepTheirOwnGuidAndTurnLegacyTimingIntoARandomTimeLine)
{
    // A default-constructed text gives the key an old record must not take. Versions 1 and 2 store
    // no GUID, yet their key must differ from a fresh default and from GUID_NULL.
    const DS_StaticTextConstructor fresh;
    struct Case {
        const char* what;
        Bytes bytes;
        bool legacy;
    };
    // Versions 2 and 1 differ only in the legacy timing. With an on time of 0 no random time line
    // is made. A scrolling version 1 stores 4 and 0 over a static version 1 and still turns its
    // timing into a random line.
    const Case cases[] = {
        {"version 2", StaticLevel(2), false},
        {"version 1", StaticLevel(1), true},
        {"version 1 with no on time", StaticLevel(1, 0), false},
        {"scrolling version 1 over version 1",
         Cat({WStr("DS_ScrollingTextConstructor"), Le32(1), Le32(4), Le32(0), StaticLevel(1)}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto item = ReadAll(c.bytes);
        auto* text = dynamic_cast<DS_StaticTextConstructor*>(item.get());
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(GuidToString(text->pictureKey.id) == GuidToString(fresh.pictureKey.id));
        EXPECT_FALSE(GuidToString(text->pictureKey.id) == GuidToString(GUID_NULL));
        auto* line = dynamic_cast<ZQI_RandomTimeLine*>(text->timing.Current());
        EXPECT_EQ(line != nullptr, c.legacy);
        if (line) {
            EXPECT_EQ(text->timing.Type(), ZQI_SmartTiming::kRandom);
            EXPECT_EQ(line->ranges.fadeIn.value, 50u);
            EXPECT_EQ(line->ranges.fadeOut.value, 50u);
            EXPECT_EQ(line->ranges.onMin.value, 300u);
            EXPECT_EQ(line->ranges.onMax.value, 300u);
            EXPECT_EQ(line->offMin().value, 100u);
            EXPECT_EQ(line->offMax().value, 100u);
            EXPECT_FLOAT_EQ(line->ranges.fadeIn.result, 0.5f);
        }
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

// Version 3 with a key string that does not parse as a GUID must leave the picture key at
// GUID_NULL, while the rest of the record still reads to the end.
TEST_F(StoredSpriteText, TextThatIsNoGuidNamesNoPicture)
{
    Bytes b = Cat({WStr("DS_StaticTextConstructor"), Le32(3), Le32(1), Le32(2), WStr("Hi"), Le32(40), Le32(400), Le32(0),
                   WStr("Sans"), WStr("not a guid"), WStr(""), {1}, StatLevel()});
    auto item = ReadAll(b);
    EXPECT_EQ(GuidToString(static_cast<DS_StaticTextConstructor&>(*item).pictureKey.id), GuidToString(GUID_NULL));
}

}  // namespace
