/*
 * Tests how paths stored on Windows are mapped onto this filesystem. ResolveWindowsPath must find
 * a file under a base folder whatever the case, separators, drive or machine prefix, preferring
 * the exact spelling, and UpperCaseUnit supplies the case folding it relies on. LoadLibraryExW
 * opens resource modules only as data, looking beside the program before beside the project, and
 * PathFindFileNameW is checked on its own. The StoredPaths fixture gives each test its own
 * temporary tree with a Project folder and restores the process-wide project folder that
 * SetProjectFolder changes.
 */
#include "platform/win32/windows_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/win32/case_fold.h"
#include "platform/win32/pe_resource_writer.h"
#include "platform/win32/resources.h"
#include "platform/win32/text_encoding.h"
#include "test_support/unique_temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own per test (ctest runs tests side by side), removed afterwards; the
// project folder is put back as it was.
class StoredPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // base is the Project folder; root also holds a sibling folder so that ".." paths have
        // somewhere to lead.
        base = root / "Project";
        fs::create_directories(base);
        // Saved so TearDown can restore the process-wide setting that later tests read.
        savedProject = win32::ProjectFolder();
    }
    void TearDown() override
    {
        win32::SetProjectFolder(savedProject);
    }

    // Creates any missing parent folders under root and returns the absolute path, which the tests
    // compare against.
    fs::path Write(const fs::path& relative, const std::string& text)
    {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    UniqueTempFolder folder{"morvelin_paths"};
    // Declared after folder, so this reference binds to an already constructed UniqueTempFolder;
    // members initialise in declaration order.
    const fs::path& root = folder.Path();
    fs::path base, savedProject;
};

TEST_F(StoredPaths, ResolveToTheFileWhateverTheCaseSeparatorsAndDrive)
{
    Write("Project/a.png", "a");
    Write("Project/Show/Images/Sky.PNG", "sky");
    // Two names that differ only in case; on a case-sensitive filesystem both exist at once.
    Write("Project/Dup/x.png", "small");
    Write("Project/Dup/X.png", "capital");
    Write("Project/\xC3\x89t\xC3\xA9.png", "latin");                 // "Été.png"
    Write("Project/\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE.png", "cyrillic");  // "Фото.png"
    Write("Sibling/c.png", "c");
    // A folder with a file-like name, which must not resolve.
    fs::create_directories(base / "d.png");

    // The expected result is the spelling on disk (Sky.PNG), not the spelling stored.
    const fs::path sky = base / "Show/Images/Sky.PNG";
    // expected is nullopt for empty input, a bare drive root, a folder, a missing file or a
    // 40000-character name.
    struct Case {
        std::u16string stored;
        std::optional<fs::path> expected;
    } cases[] = {
        {u"a.png", base / "a.png"},
        {u"A.PNG", base / "a.png"},
        {u"show\\images\\sky.png", sky},
        {u"SHOW/IMAGES/SKY.png", sky},
        {u".\\show\\.\\images\\\\sky.png", sky},
        {u"show\\..\\a.png", base / "a.png"},
        {u"..\\sibling\\C.png", root / "Project/../Sibling/c.png"},
        // Absolute paths of the author's machine: their tail is found under the base.
        {u"C:\\Users\\Bob\\Show\\Images\\Sky.png", sky},
        {u"c:\\elsewhere\\A.png", base / "a.png"},
        {u"\\\\server\\share\\show\\images\\sky.png", sky},
        {u"\\Show\\Images\\Sky.png", sky},
        {u"C:\\..\\..\\a.png", base / "a.png"},  // nothing lies above a root
        {u"D:show\\images\\sky.png", sky},        // drive-relative
        // The exact spelling wins; among other spellings the first in name order.
        {u"dup\\x.png", base / "Dup/x.png"},
        {u"dup\\X.png", base / "Dup/X.png"},
        {u"dup\\x.PNG", base / "Dup/X.png"},
        {u"\u00E9T\u00C9.PNG", base / "\xC3\x89t\xC3\xA9.png"},
        {u"\u0444\u041E\u0442\u041E.png", base / "\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE.png"},
        // A Linux absolute path stands as it is.
        {Utf8ToUtf16((base / "A.png").string()), base / "a.png"},
        // Nothing, a folder, or a file that is not there.
        {u"", std::nullopt},
        {u"C:\\", std::nullopt},
        {u"d.png", std::nullopt},
        {u"show", std::nullopt},
        {u"missing.png", std::nullopt},
        {u"C:\\Show\\Images\\Missing.png", std::nullopt},
        {std::u16string(40000, u'a'), std::nullopt},
    };
    for (const Case& c : cases) {
        // The stored text in UTF-8 names the failing case.
        EXPECT_EQ(win32::ResolveWindowsPath(c.stored, base), c.expected) << Utf16ToUtf8(c.stored);
    }

    // ResolveStoredPath uses the project folder set here as its base.
    win32::SetProjectFolder(base);
    EXPECT_EQ(win32::ResolveStoredPath(u"Show\\Images\\sky.png"), sky);
}

// Each lowercase unit must map to its capital and each capital to itself; digits, signs, U+00DF
// and a CJK ideograph stay unchanged.
TEST(CaseFold, UpperCasePairsOfTheScriptsNamesUse)
{
    struct Case {
        char16_t lower, upper;
    } cases[] = {
        {u'a', u'A'},         {u'z', u'Z'},         {u'\u00E0', u'\u00C0'}, {u'\u00FE', u'\u00DE'},
        {u'\u00FF', u'\u0178'}, {u'\u0101', u'\u0100'}, {u'\u0142', u'\u0141'}, {u'\u017E', u'\u017D'},
        {u'\u03B1', u'\u0391'}, {u'\u03C2', u'\u03A3'}, {u'\u03C3', u'\u03A3'}, {u'\u0436', u'\u0416'},
        {u'\u0451', u'\u0401'}, {u'\uFF41', u'\uFF21'},
    };
    // Both U+03C2 and U+03C3 fold to U+03A3, so the mapping is not one-to-one.
    for (const Case& c : cases) {
        EXPECT_EQ(win32::UpperCaseUnit(c.lower), c.upper) << int(c.lower);
        EXPECT_EQ(win32::UpperCaseUnit(c.upper), c.upper) << int(c.upper);
    }
    for (char16_t same : {u'1', u'_', u'\u00F7', u'\u00D7', u'\u00DF', u'\u4E00'}) {
        EXPECT_EQ(win32::UpperCaseUnit(same), same) << int(same);
    }
}

TEST(PathFindFileName, TakesThePartAfterTheLastSeparator)
{
    struct Case {
        std::u16string path, name;
    } cases[] = {
        {u"C:\\show\\b.png", u"b.png"}, {u"vantorix.dll", u"vantorix.dll"}, {u"a/b.png", u"b.png"},
        {u"C:b.png", u"b.png"},         {u"a\\b\\", u"b\\"},               {u"", u""},
    };
    // A trailing separator is not skipped ("a\\b\\" gives "b\\"), and an empty path gives an empty
    // name.
    for (const Case& c : cases) EXPECT_EQ(std::u16string(PathFindFileNameW(c.path.c_str())), c.name);
}

// Builds an in-memory resource module holding bytes as resource 5 of type "DDS"; ImageOf reads
// them back.
std::vector<BYTE> ModuleHolding(const std::vector<BYTE>& bytes)
{
    win32::ResourceModuleWriter writer;
    // The type key is the string "DDS"; the entry key is the number 5 with no name.
    writer.Add(win32::ResourceKey::From(u"DDS"), win32::ResourceKey{5, {}}, bytes);
    return writer.Write();
}

std::vector<BYTE> ImageOf(HMODULE module)
{
    // Looks the entry up by numeric id 5 under type "DDS", matching ModuleHolding.
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(5), u"DDS");
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    // A null pointer from LockResource gives an empty vector, so the comparison fails instead of
    // reading memory.
    return bytes ? std::vector<BYTE>(bytes, bytes + SizeofResource(module, found)) : std::vector<BYTE>{};
}

void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(StoredPaths, ModulesAreFoundBesideTheProjectInAnyCaseAndOnlyAsData)
{
    // The file on disk is spelled with capitals; the lookups below use other cases.
    WriteBytes(base / "Vantorix.DLL", ModuleHolding({7, 7}));
    win32::SetProjectFolder(base);
    // A bare name, a different case and an absolute path from another machine must all reach the
    // file beside the project.
    for (const char16_t* name : {u"vantorix.dll", u"VANTORIX.dll", u"C:\\Program Files\\Show\\vantorix.dll"}) {
        // The exclusive data-file flag is accepted as well as the plain one.
        HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE);
        ASSERT_NE(module, nullptr) << Utf16ToUtf8(name);
        EXPECT_EQ(ImageOf(module), (std::vector<BYTE>{7, 7}));
        FreeLibrary(module);
    }
    // Without a data-file flag a module would be loaded as code: never.
    EXPECT_EQ(LoadLibraryExW(u"vantorix.dll", nullptr, 0), nullptr);
    // A name that has no file beside the program or the project is not found.
    EXPECT_EQ(LoadLibraryExW(u"other.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    // A file that is no module is refused.
    std::ofstream(base / "broken.dll") << "MZ not a module";
    // The text file starts with the executable signature but has no valid headers after it.
    EXPECT_EQ(LoadLibraryExW(u"broken.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
}

TEST_F(StoredPaths, AModuleBesideTheProgramComesBeforeOneBesideTheProject)
{
    // The program's folder is the build tree: a name of this process's own, removed after.
    const std::string name = "morvelin_module_" + std::to_string(getpid()) + ".dll";
    // ExecutableFolder is the folder of the running test binary.
    const fs::path beside = win32::ExecutableFolder() / name;
    // The same name in both places with different content: {1} beside the program, {2} beside the
    // project.
    WriteBytes(beside, ModuleHolding({1}));
    WriteBytes(base / name, ModuleHolding({2}));
    win32::SetProjectFolder(base);
    // The folder part of the absolute Windows path is ignored; only the file name is searched for.
    HMODULE module = LoadLibraryExW(Utf8ToUtf16("C:\\Show\\" + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Removed before the assertions so that a failed ASSERT does not leave the file in the build
    // tree.
    fs::remove(beside);
    ASSERT_NE(module, nullptr);
    // {1} shows that the copy beside the program was chosen.
    EXPECT_EQ(ImageOf(module), (std::vector<BYTE>{1}));
    FreeLibrary(module);
}

}  // namespace
