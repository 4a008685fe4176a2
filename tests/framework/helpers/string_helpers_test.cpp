/*
 * Tests three helpers: the UTF-8 to char16_t text conversion, the printf-style formatter over
 * char16_t text, and the lower-case extension lookup. Conversion must throw std::range_error on
 * malformed input. The formatter answers a null or malformed format with empty text.
 */
#include "framework/helpers/string_helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(Utf8ToWide, ConvertsEveryLengthAndSurrogatePairs)
{
    EXPECT_EQ(Utf8ToWide("ZQI_VGraph_Const"), u"ZQI_VGraph_Const");
    EXPECT_EQ(Utf8ToWide("Gr\xC3\xBC\xC3\x9F\xE6\x97\xA5"), u"Gr\u00FC\u00DF\u65E5");
    // A four-byte sequence must come out as a surrogate pair of two UTF-16 units.
    EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(Utf8ToWide(""), u"");
    // A null pointer is treated like an empty string rather than failing.
    EXPECT_EQ(Utf8ToWide(nullptr), u"");
}

TEST(Utf8ToWide, InvalidInputThrowsRangeError)
{
    const char* bad[] = {
        "\x80",              // stray continuation
        "a\xC3",             // truncated at the end
        "\xC3x",             // lead without continuation
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong, three bytes
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* text : bad) EXPECT_THROW(Utf8ToWide(text), std::range_error) << text;
}

TEST(FormatWString, FormatsLikePrintf)
{
    EXPECT_EQ(FormatWString(u"Segment %02d", 7), u"Segment 07");
    EXPECT_EQ(FormatWString(u"%5.2f|%-4d|%x|%X|%u", 3.14159, 42, 255u, 255u, 4000000000u), u" 3.14|42  |ff|FF|4000000000");
    // Here %s takes char16_t text and %S a narrow string. Width pads on the left and precision
    // cuts, so "wxyz" becomes "wx".
    EXPECT_EQ(FormatWString(u"[%s] [%6s] [%.2s] [%S]", u"\u65E5x", u"ab", u"wxyz", "narrow"), u"[\u65E5x] [    ab] [wx] [narrow]");
    EXPECT_EQ(FormatWString(u"%c%c 100%%", u'o', u'k'), u"ok 100%");
    EXPECT_EQ(FormatWString(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 0.25), u"   1|2  |0.2");
    // %hd narrows its argument to 16 bits: 70000 − 65536 = 4464. %I64d is accepted as a 64-bit
    // size alongside %lld.
    EXPECT_EQ(FormatWString(u"%lld %I64d %hd", -5LL, 1LL << 40, 70000), u"-5 1099511627776 4464");
}

TEST(FormatWString, NullOrBadFormatGivesEmptyText)
{
    EXPECT_EQ(FormatWString(nullptr), u"");
    EXPECT_EQ(FormatWString(u"abc %"), u"");
    EXPECT_EQ(FormatWString(u"abc %q", 1), u"");
    EXPECT_EQ(FormatWString(u"ab%ccd", 0), u"ab");  // the text ends at its first NUL
}

TEST(GetLowerCaseExtension, TakesTheLastDotAnywhere)
{
    struct Case {
        zqi_string path, ext;
    } cases[] = {
        {u"file", u""},
        {u"file.", u"."},
        {u".qlx", u".qlx"},
        {u"C:\\Shows\\Demo.QLX", u".qlx"},
        {u"archive.tar.GZ", u".gz"},
        {u"C:\\my.dir\\file", u".dir\\file"},
        {u"x.\u00C4B", u".\u00C4b"},  // only ASCII letters change
    };
    for (const auto& c : cases) EXPECT_EQ(GetLowerCaseExtension(c.path), c.ext);
}
