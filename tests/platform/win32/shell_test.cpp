/*
 * Tests the Windows shell helpers on this platform. CommandLineToArgvW must split lines by the
 * Windows quoting rules, and SetProcessArguments must build a command line that splits back into
 * exactly the arguments given. PathFileExistsW and GetTempPathW are checked against the host
 * filesystem. Split wraps CommandLineToArgvW so each case compares whole argument vectors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/win32/shell.h"
#include "platform/win32/text_encoding.h"

namespace {

std::vector<std::u16string> Split(const std::u16string& line)
{
    int count = 0;
    // The returned array belongs to the caller and is released with LocalFree only after its
    // strings have been copied into the vector.
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::u16string> out(args, args + count);
    LocalFree(args);
    return out;
}

TEST(CommandLine, SplitsByTheWindowsRules)
{
    struct Case {
        std::u16string line;
        std::vector<std::u16string> args;
    } cases[] = {
        {u"player.exe", {u"player.exe"}},
        {u"player.exe  a\tb ", {u"player.exe", u"a", u"b"}},
        {u"\"C:\\My Apps\\player.exe\" x", {u"C:\\My Apps\\player.exe", u"x"}},
        {u"p \"two words\" last", {u"p", u"two words", u"last"}},
        {u"p a\\\\b \"c\\\\\" d", {u"p", u"a\\\\b", u"c\\", u"d"}},  // 2n backslashes before a quote: n
        {u"p a\\\"b", {u"p", u"a\"b"}},                               // odd count: literal quote
        {u"p \"a\"\"b\"", {u"p", u"a\"b"}},                           // doubled quote inside quotes
        {u"p \"\"", {u"p", u""}},
        {u"p C:\\path\\to\\show.file", {u"p", u"C:\\path\\to\\show.file"}},
    };
    // The failing line is printed in UTF-8 so the case can be identified.
    for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << Utf16ToUtf8(c.line);
}

TEST(CommandLine, ProgramArgumentsSurviveTheRoundTrip)
{
    // Each entry needs different quoting on a command line: a space inside a path, an embedded
    // quote, a trailing backslash and an empty argument; all six must come back unchanged.
    const char* argv[] = {"/opt/my player/morvelin", "a show.file", "quote\"inside", "trailing\\", "", "plain"};
    win32::SetProcessArguments(6, argv);
    const auto args = Split(GetCommandLineW());
    ASSERT_EQ(args.size(), 6u);
    for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(Utf16ToUtf8(args[i]), argv[i]);
    // A second call replaces the earlier command line, so only the one argument remains.
    const char* alone[] = {"morvelin"};
    win32::SetProcessArguments(1, alone);
    EXPECT_EQ(Split(GetCommandLineW()).size(), 1u);
}

TEST(Paths, ExistenceAndTemporaryFolder)
{
    // Null and empty paths report absence instead of failing.
    EXPECT_FALSE(PathFileExistsW(nullptr));
    EXPECT_FALSE(PathFileExistsW(u""));
    EXPECT_FALSE(PathFileExistsW(u"/no/such/file/here"));
    EXPECT_TRUE(PathFileExistsW(Utf8ToUtf16(std::filesystem::temp_directory_path().string()).c_str()));

    WCHAR small[2];
    // A two-unit buffer is too small, so the call returns the size it needs, counting the
    // terminating null.
    const DWORD needed = GetTempPathW(2, small);
    std::vector<WCHAR> buffer(needed);
    // On success the returned length leaves out the null, hence needed - 1.
    EXPECT_EQ(GetTempPathW(needed, buffer.data()), needed - 1);
    const std::u16string path(buffer.data());
    // The temporary path ends with a separator, which is a forward slash here.
    EXPECT_EQ(path.back(), u'/');
    EXPECT_TRUE(PathFileExistsW(path.c_str()));
}

}  // namespace
