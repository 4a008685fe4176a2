// The build-time writer of the executable's resources, run on listings as later resources
// are added: one line and one file each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/resources.h"
#include "platform/win32/text_encoding.h"
#include "test_support/unique_temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary folder holding show.bin and app.ico. The test writes a listing
// beside them and runs the writer as a separate process, with standard error sent to a file that
// Errors reads back.
class ResourceListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The four bytes "SHOW" mark this copy. The search-order test later tells it apart from a
        // same-named file in another folder.
        std::ofstream(dir / "show.bin", std::ios::binary) << "SHOW";
        // One 16x16 image entry whose 3 bytes follow the 22-byte header.
        const unsigned char ico[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 22, 0, 0, 0, 1, 2, 3};
        std::ofstream(dir / "app.ico", std::ios::binary).write(reinterpret_cast<const char*>(ico), sizeof ico);
    }

    // Runs the writer on the listing text; returns its exit code.
    int Write(const std::string& listing, const std::string& extraArguments = "")
    {
        // The listing goes in the same folder as show.bin and app.ico, so bare file names in it
        // resolve to the fixture's files.
        std::ofstream(dir / "resources.list") << listing;
        // Each path is wrapped in single quotes so a folder name with spaces reaches the shell as
        // one word. extraArguments is pasted in unquoted, so a caller quotes its own values, as
        // the --files test does.
        const std::string command = "'" MORVELIN_BINARY_DIR "/tools/morvelin_rc' '" + (dir / "resources.list").string() +
                                    "' '" + (dir / "out.res").string() + "' " + extraArguments + " 2>'" +
                                    (dir / "errors").string() + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. WEXITSTATUS pulls the code out,
        // and -1 stands for a process that did not exit normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Holds the whole standard error of the last Write. It serves as the failure message and as
    // the text searched for expected errors.
    std::string Errors()
    {
        std::ifstream in(dir / "errors");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // folder is declared before dir, so it is constructed first. dir binds to its path, and the
    // reverse order would bind to an unbuilt object.
    UniqueTempFolder folder{"morvelin_resource_listing"};
    const fs::path& dir = folder.Path();
};

TEST_F(ResourceListing, StringsIconAndNamedTypesReadBackFromTheModule)
{
    // The listing mixes a comment line, a line ending in CRLF and a blank line. The expectations
    // below need the CR gone from the title, the spaces after the id kept, and the all-digit text
    // "1280" kept as a string.
    ASSERT_EQ(Write("# comment\n"
                    "string 6 A title with spaces\r\n"
                    "string 7 1280\n"
                    "\n"
                    "icon 1 app.ico\n"
                    "DDS 107 show.bin\n"),
              0)
        << Errors();
    // The output is opened with LOAD_LIBRARY_AS_DATAFILE, so the standard resource calls below can
    // look inside it without running anything.
    HMODULE module = LoadLibraryExW(Utf8ToUtf16((dir / "out.res").string()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    WCHAR text[260] = {};
    // LoadStringW returns the number of characters it copied. The u16string therefore spans only
    // the loaded text, and a missing string compares as empty.
    EXPECT_EQ(std::u16string(text, LoadStringW(module, 6, text, 260)), u"A title with spaces");
    EXPECT_EQ(std::u16string(text, LoadStringW(module, 7, text, 260)), u"1280");
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    HRSRC show = FindResourceW(module, MAKEINTRESOURCEW(107), u"DDS");
    ASSERT_NE(show, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, show)));
    EXPECT_EQ(std::string(bytes, SizeofResource(module, show)), "SHOW");
    FreeLibrary(module);
}

TEST_F(ResourceListing, FilesComeFromBesideTheListingThenTheDrawnPicturesAndRcdataIsTypeTen)
{
    fs::create_directories(dir / "drawn");
    std::ofstream(dir / "drawn" / "sky.png", std::ios::binary) << "DRAWN";
    std::ofstream(dir / "drawn" / "show.bin", std::ios::binary) << "SHADOWED";
    std::ofstream(dir / "blur.fx", std::ios::binary) << "technique T {}";
    // The --files value is quoted here because Write appends extra arguments unquoted.
    ASSERT_EQ(Write("DDS 5 sky.png\nDDS 107 show.bin\nRCDATA 202 blur.fx\n", "--files '" + (dir / "drawn").string() + "'"),
              0)
        << Errors();
    HMODULE module = LoadLibraryExW(Utf8ToUtf16((dir / "out.res").string()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    auto text = [&](WORD id, LPCWSTR type) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
        // When no bytes come back this gives an empty string, so a missing resource fails the
        // comparison rather than building a string from a null pointer.
        return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
    };
    EXPECT_EQ(text(5, u"DDS"), "DRAWN");
    EXPECT_EQ(text(107, u"DDS"), "SHOW");  // the listing's own folder comes first
    // RT_RCDATA is the integer resource type 10, so an RCDATA line must store under that number
    // rather than under the name "RCDATA".
    EXPECT_EQ(text(202, RT_RCDATA), "technique T {}");
    FreeLibrary(module);
}

TEST_F(ResourceListing, BadLinesFailTheBuildNamingTheLine)
{
    // Each bad listing must end the writer with exit code 1 and an error starting
    // "resources.list:<line>:". The repeat cases show that ids compare by value, since 0107
    // clashes with 107, and that they compare per type, since RCDATA 107 beside DDS 107 is
    // accepted.
    struct Case {
        const char* listing;
        const char* error;
    } cases[] = {
        {"string 6 ok\nDDS 107 missing.bin\n", "resources.list:2: cannot read missing.bin"},
        {"string title Text\n", "resources.list:1: string ids are numbers"},
        {"DDS\n", "resources.list:1: missing id"},
        {"icon 1 show.bin\n", "resources.list:1: "},
        // A repeated type and id would silently drop the first line's data.
        {"DDS 107 show.bin\nRCDATA 107 show.bin\nDDS 0107 show.bin\n", "resources.list:3: DDS 0107 is already listed at line 1"},
        {"string 6 one\nstring 6 two\n", "resources.list:2: string 6 is already listed at line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        EXPECT_EQ(Write(c.listing), 1);
        // The expected text only has to appear somewhere in the output. That is why the icon case
        // can check just the line prefix.
        EXPECT_NE(Errors().find(c.error), std::string::npos) << Errors();
    }
}

}  // namespace
