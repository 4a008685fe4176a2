/*
 * Checks the text parameter block and its nested style and decoration blocks: defaults, reading
 * stored versions 1 and 2, writing, and how loads announce changes. A read stores values without
 * announcing, except a translucency whose percent changed; the translucency byte follows the
 * stored percent after every load. Copies take the values, including the translucency scale, but
 * not the original's listeners.
 */
#include "framework/paramblocks/text_params.h"

#include <gtest/gtest.h>

#include "framework/archive/ds_error.h"
#include "framework/params/recording_control.h"
#include "framework/paramblocks/block_io.h"

namespace {

// Style block: version, face, size, two values, colour, translucency percent.
Bytes StyleBytes(std::string_view face, std::uint32_t percent)
{
    return Cat({Le32(1), WStr(face), Le32(24), Le32(3), Le32(static_cast<std::uint32_t>(-4)), Le32(0x00336699), Le32(percent)});
}

TEST(TextParams, Defaults)
{
    TextParams block;
    EXPECT_EQ(block.version, 2);
    EXPECT_TRUE(block.text.value.empty());
    EXPECT_EQ(block.style.version, 1);
    EXPECT_TRUE(block.style.face.value.empty());
    EXPECT_EQ(block.style.colour.colour.value, 0xFFFFFFu);
    // Translucency percent 0 gives byte 255 by default.
    EXPECT_EQ(block.style.colour.translucency.result, 255);
    EXPECT_EQ(block.layout3.value, 0);
    EXPECT_EQ(block.layout3.undo.Snapshot(), 0);
    const FontData font;
    EXPECT_EQ(font, (FontData{32, 700, 0, u"Arial"}));
}

TEST(TextParams, ReadsVersionOneAndTwo)
{
    struct Case { const char* what; Bytes bytes; int layout3; };
    const Bytes tail = Le32(0xAAAAAAAA);  // the next field of the owner, left unread
    const Case cases[] = {
        {"version 1", Cat({Le32(1), WStr("Hello"), StyleBytes("Arial", 40), Le32(5), Le32(6), tail}), 0},
        {"version 2", Cat({Le32(2), WStr("Hello"), StyleBytes("Arial", 40), Le32(5), Le32(6), Le32(9), tail}), 9},
    };
    for (const Case& c : cases) {
        TextParams block;
        std::vector<std::string> log;
        RecordingControl onText("text", &log), onTranslucency("translucency", &log);
        block.text.AddControl(&onText);
        block.style.colour.translucency.AddControl(&onTranslucency);
        // Four bytes left means the read stopped exactly before the tail. It consumed a version-1
        // record with two layout values or a version-2 record with three.
        EXPECT_EQ(ReadFrom(c.bytes, [&](DS_IOF_Archive& ar) { ReadTextParams(ar, block); }), 4u) << c.what;
        EXPECT_EQ(block.text.value, u"Hello") << c.what;
        EXPECT_EQ(block.style.face.value, u"Arial") << c.what;
        EXPECT_EQ(block.style.size.value, 24u) << c.what;
        EXPECT_EQ(block.style.value1.value, 3) << c.what;
        EXPECT_EQ(block.style.value2.value, -4) << c.what;
        EXPECT_EQ(block.style.colour.colour.value, 0x00336699u) << c.what;
        EXPECT_EQ(block.style.colour.translucency.result, 153) << c.what;  // fresh after the load
        EXPECT_EQ(block.layout1.value, 5) << c.what;
        EXPECT_EQ(block.layout2.value, 6) << c.what;
        // Version 1 has no third layout value, so layout3 keeps its default 0.
        EXPECT_EQ(block.layout3.value, c.layout3) << c.what;
        EXPECT_EQ(log, std::vector<std::string>{"translucency"}) << c.what;
        // The stored version is not kept: the block still reports 2 after reading a version-1
        // record.
        EXPECT_EQ(block.version, 2);
        block.text.RemoveControl(&onText);
        block.style.colour.translucency.RemoveControl(&onTranslucency);
    }
}

TEST(TextParams, WriteAlwaysStoresVersionTwoWithThreeLayoutValues)
{
    TextParams block;
    block.version = 1;
    block.style.size.Set(24, nullptr);
    block.style.value1.Set(3, nullptr);
    block.style.value2.Set(-4, nullptr);
    block.style.colour.colour.Set(0x00336699, nullptr);
    block.style.colour.translucency.Set(40, nullptr);
    block.layout1.Set(5, nullptr);
    block.layout2.Set(6, nullptr);
    block.layout3.Set(9, nullptr);
    // The empty text and face are written as empty strings, and the version is 2 even though the
    // block was set to 1.
    const Bytes expected = Cat({Le32(2), WStr(""), StyleBytes("", 40), Le32(5), Le32(6), Le32(9)});
    const Bytes written = WriteWith([&](DS_IOF_Archive& ar) { WriteTextParams(ar, block); });
    EXPECT_EQ(written, expected);

    TextParams back;
    // Reading the written bytes back consumes all of them and restores layout3.
    EXPECT_EQ(ReadFrom(written, [&](DS_IOF_Archive& ar) { ReadTextParams(ar, back); }), 0u);
    EXPECT_EQ(back.layout3.value, 9);
}

TEST(TextParams, EqualTranslucencyAnnouncesNothing)
{
    TextStyleParams style;
    std::vector<std::string> log;
    RecordingControl onTranslucency("translucency", &log);
    style.colour.translucency.AddControl(&onTranslucency);
    // Percent 0 matches the current value, so the load announces nothing and the byte stays 255.
    EXPECT_EQ(ReadFrom(StyleBytes("Verdana", 0), [&](DS_IOF_Archive& ar) { ReadTextStyleParams(ar, style); }), 0u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(style.face.value, u"Verdana");
    EXPECT_EQ(style.colour.translucency.result, 255);
    style.colour.translucency.RemoveControl(&onTranslucency);
}

TEST(TextParams, DecorationReadsAndWrites)
{
    // The decoration record is a flag, a colour, a translucency percent and an amount.
    const Bytes bytes = Cat({Le32(1), Le32(0x0000FF), Le32(50), Le32(12)});
    TextDecorParams decor;
    decor.colour.translucency.Set(50, nullptr);
    std::vector<std::string> log;
    RecordingControl onTranslucency("translucency", &log);
    decor.colour.translucency.AddControl(&onTranslucency);
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { ReadTextDecorParams(ar, decor); }), 0u);
    EXPECT_EQ(decor.enabled.value, 1);
    EXPECT_EQ(decor.colour.colour.value, 0x0000FFu);
    // 50 percent fits 255 × 50 / 100 = 127.5, cut to 127. The percent was already 50, so nothing
    // is announced.
    EXPECT_EQ(decor.colour.translucency.result, 127);
    EXPECT_EQ(decor.amount.value, 12u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteTextDecorParams(ar, decor); }), bytes);
    decor.colour.translucency.RemoveControl(&onTranslucency);

    TextDecorParams other;
    const Bytes shortBytes(bytes.begin(), bytes.end() - 2);
    // Two bytes short of the amount makes the read throw DS_Error.
    EXPECT_THROW(ReadFrom(shortBytes, [&](DS_IOF_Archive& ar) { ReadTextDecorParams(ar, other); }), DS_Error);
}

TEST(TextParams, DecorationTranslucencyByteFollowsARead)
{
    struct Case { unsigned before, stored; unsigned char byte; bool announced; };
    // Only a percent different from the one already set is announced, yet in every case the byte
    // matches the stored percent.
    const Case cases[] = {{0, 40, 153, true}, {40, 40, 153, false}, {50, 0, 255, true}};
    for (const Case& c : cases) {
        TextDecorParams decor;
        decor.colour.translucency.Set(c.before, nullptr);
        std::vector<std::string> log;
        RecordingControl onTranslucency("translucency", &log);
        decor.colour.translucency.AddControl(&onTranslucency);
        const Bytes bytes = Cat({Le32(0), Le32(0xFFFFFF), Le32(c.stored), Le32(3)});
        EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { ReadTextDecorParams(ar, decor); }), 0u);
        EXPECT_EQ(decor.colour.translucency.result, c.byte) << c.before << " -> " << c.stored;
        EXPECT_EQ(log.size(), c.announced ? 1u : 0u) << c.before << " -> " << c.stored;
        decor.colour.translucency.RemoveControl(&onTranslucency);
    }
}

TEST(TextParams, CopiesCarryValuesWithFreshControls)
{
    TextParams block;
    block.text.Set(u"Title", nullptr);
    block.style.colour.translucency.scale = -1.0f;
    block.style.colour.translucency.Set(10, nullptr);
    std::vector<std::string> log;
    RecordingControl onText("text", &log);
    block.text.AddControl(&onText);
    TextParams copy(block);
    EXPECT_EQ(copy.text.value, u"Title");
    // The copy starts with a single control of its own, and the original's listener is not among
    // them: setting the copy's text leaves the log empty.
    EXPECT_EQ(copy.text.ControlCount(), 1u);
    // The copy must keep the changed scale and the byte computed with it.
    EXPECT_EQ(copy.style.colour.translucency.scale, -1.0f);
    EXPECT_EQ(copy.style.colour.translucency.result, 245);
    copy.text.Set(u"Other", nullptr);
    EXPECT_TRUE(log.empty());
    block.text.RemoveControl(&onText);
}

}  // namespace
