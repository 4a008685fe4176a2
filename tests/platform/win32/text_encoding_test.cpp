/*
 * Checks the UTF-8/UTF-16 converters: lossless round trips for each sample, and U+FFFD put in
 * place of every malformed sequence in either direction.
 */
#include "platform/win32/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, RoundTripsEveryPlane)
{
    // The length-3 constructor keeps the embedded null, which a plain literal would stop at.
    const std::u16string samples[] = {u"", u"plain", u"Gr\u00FC\u00DFe", u"\u65E5\u672C", u"\U0001F600 x", std::u16string(u"a\0b", 3)};
    for (const auto& s : samples) EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(s)), s);
}

TEST(TextEncoding, InvalidInputBecomesReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"\x80", u"\uFFFD"},
        {"a\xC3", u"a\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    // A malformed sequence gives one U+FFFD per rejected byte, so the four-byte case yields four.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    // A lone surrogate becomes one replacement character, and the unit after it is kept.
    EXPECT_EQ(Utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}
