/*
 * Builds resource modules in memory, either with ResourceModuleWriter or byte by byte in the PE
 * format, writes them to files and loads them as data with LoadLibraryExW. Strings come back
 * through LoadStringW, and raw data through FindResourceW, LoadResource, LockResource and
 * SizeofResource. ResourceImage is probed directly with truncated and damaged copies of a valid
 * module. SetExecutableResources installs a table that answers lookups for the null module handle.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win32/pe_resource_writer.h"
#include "platform/win32/pe_resources.h"
#include "platform/win32/resources.h"
#include "platform/win32/text_encoding.h"
#include "test_support/unique_temp_folder.h"

namespace {

using win32::ResourceKey;

std::vector<BYTE> SampleModule()
{
    win32::ResourceModuleWriter writer;
    // Strings 6, 7 and 8 share one string block of 16 ids, while 40 falls into a different block.
    writer.AddString(6, u"Title of the show");
    writer.AddString(7, u"1280");
    writer.AddString(8, u"720");
    writer.AddString(40, u"another block");
    // The same type holds one entry with an integer id and one with a name.
    writer.Add(ResourceKey::From(u"DDS"), ResourceKey{107, {}}, {1, 2, 3, 4, 5});
    writer.Add(ResourceKey::From(u"DDS"), ResourceKey::From(u"named"), {9, 9});
    const BYTE ico[] = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 22, 0, 0, 0, 0xAA, 0xBB, 0xCC};
    std::string error;
    // AddIcon fills error when it refuses the icon, and the message is shown on failure.
    EXPECT_TRUE(writer.AddIcon(1, ico, error)) << error;
    return writer.Write();
}

// The test program's own folder: modules stay loaded to the end of a test.
std::filesystem::path WriteTemp(const std::vector<BYTE>& bytes, const char* name)
{
    static const UniqueTempFolder folder("morvelin_pe_resources");
    auto path = folder / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

HMODULE LoadModule(const std::filesystem::path& path)
{
    return LoadLibraryExW(Utf8ToUtf16(path.string()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::u16string StringOf(HMODULE module, UINT id, int max = 260)
{
    WCHAR buffer[260] = {};
    // The buffer starts zeroed, and only the number of units LoadStringW returns is kept.
    int length = LoadStringW(module, id, buffer, max);
    return std::u16string(buffer, static_cast<size_t>(length));
}

std::vector<BYTE> DataOf(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    // The bytes point into the loaded module, and SizeofResource gives their count.
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(bytes, bytes + SizeofResource(module, found));
}

TEST(PeResources, WrittenModuleReadsBackThroughTheWin32Calls)
{
    HMODULE module = LoadModule(WriteTemp(SampleModule(), "morvelin_sample.res"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(StringOf(module, 6), u"Title of the show");
    EXPECT_EQ(StringOf(module, 7), u"1280");
    EXPECT_EQ(StringOf(module, 8), u"720");
    EXPECT_EQ(StringOf(module, 40), u"another block");
    EXPECT_EQ(StringOf(module, 9), u"");   // empty slot of an existing block
    EXPECT_EQ(StringOf(module, 99), u"");  // missing block
    // A max of 6 leaves room for 5 units and the terminator.
    EXPECT_EQ(StringOf(module, 6, 6), u"Title");  // truncated to max - 1 units

    LPCWSTR direct = nullptr;
    // With max 0, LoadStringW stores a pointer to the text inside the module and returns its
    // length; the text is not terminated, so only 4 units are read.
    EXPECT_EQ(LoadStringW(module, 7, reinterpret_cast<LPWSTR>(&direct), 0), 4);
    EXPECT_EQ(std::u16string(direct, 4), u"1280");

    const std::vector<BYTE> show = {1, 2, 3, 4, 5};
    struct Case {
        LPCWSTR name, type;
        std::vector<BYTE> expected;
    } cases[] = {
        {MAKEINTRESOURCEW(107), u"DDS", show},
        {MAKEINTRESOURCEW(107), u"dds", show},  // type names ignore case
        {u"#107", u"DDS", show},
        {u"NAMED", u"DDS", {9, 9}},
        {u"Named", u"DDS", {9, 9}},
        {MAKEINTRESOURCEW(108), u"DDS", {}},
        {MAKEINTRESOURCEW(107), RT_RCDATA, {}},
        {MAKEINTRESOURCEW(1), RT_GROUP_ICON, {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 1, 0}},
        {MAKEINTRESOURCEW(1), RT_ICON, {0xAA, 0xBB, 0xCC}},
    };
    for (const Case& c : cases) EXPECT_EQ(DataOf(module, c.name, c.type), c.expected);
    EXPECT_TRUE(FreeLibrary(module));
}

// A 64-bit module laid out by hand from the format's offsets, with two sections, the
// resources in the second: a named type ("DDS" 107) and a string block.
std::vector<BYTE> HandMadeModule()
{
    std::vector<BYTE> b(0x800, 0);
    // Little-endian writers for 16-bit and 32-bit fields at a file offset.
    auto u16 = [&](size_t at, unsigned v) { b[at] = BYTE(v), b[at + 1] = BYTE(v >> 8); };
    auto u32 = [&](size_t at, unsigned v) { u16(at, v & 0xFFFF), u16(at + 2, v >> 16); };
    b[0] = 'M', b[1] = 'Z';
    // Offset 0x3C of the MZ header points to the PE signature at 0x80.
    u32(0x3C, 0x80);
    b[0x80] = 'P', b[0x81] = 'E';
    u16(0x84, 0x8664);  // machine
    u16(0x86, 2);       // sections
    u16(0x94, 0xF0);    // optional header size
    // The optional header begins at 0x98, after the 4-byte signature and the 20-byte file header.
    u16(0x98, 0x20B);   // PE32+
    // There are 16 data directory entries of 8 bytes each, starting at offset 112 of a PE32+
    // optional header; the resource entry is the third.
    u32(0x98 + 108, 16);
    u32(0x98 + 112 + 16, 0x3000);  // resource directory RVA and size
    u32(0x98 + 112 + 20, 0x100);
    // The section table follows the optional header, and each section header is 40 bytes.
    const size_t sections = 0x98 + 0xF0;
    // First section: 0x100 bytes at RVA 0x1000, with 0x200 bytes on file at 0x400.
    u32(sections + 8, 0x100), u32(sections + 12, 0x1000), u32(sections + 16, 0x200), u32(sections + 20, 0x400);
    // The second section maps RVA 0x3000 to file offset 0x600, so RVA 0x3000 + n lies at r + n.
    u32(sections + 48, 0x100), u32(sections + 52, 0x3000), u32(sections + 56, 0x200), u32(sections + 60, 0x600);
    const size_t r = 0x600;
    u16(r + 12, 1), u16(r + 14, 1);                      // root: one named type, one id type
    // A name entry: the high bit on the name offset points to the length-prefixed name at r +
    // 0x80, and the high bit on the target points to a subdirectory at r + 0x20.
    u32(r + 16, 0x80000080), u32(r + 20, 0x80000020);   // "DDS"
    u32(r + 24, 6), u32(r + 28, 0x80000038);            // RT_STRING
    // Second and third levels: each subdirectory has one id entry (107, or string block 1), then
    // language 0x409, which leads to data entries at r + 0x90 and r + 0xA0.
    u16(r + 0x20 + 14, 1), u32(r + 0x30, 107), u32(r + 0x34, 0x80000050);
    u16(r + 0x38 + 14, 1), u32(r + 0x48, 1), u32(r + 0x4C, 0x80000068);
    u16(r + 0x50 + 14, 1), u32(r + 0x60, 0x409), u32(r + 0x64, 0x90);
    u16(r + 0x68 + 14, 1), u32(r + 0x78, 0x409), u32(r + 0x7C, 0xA0);
    u16(r + 0x80, 3), u16(r + 0x82, 'D'), u16(r + 0x84, 'D'), u16(r + 0x86, 'S');
    // Data entries hold an RVA and a size: 0x30C0 is r + 0xC0 with 4 bytes, and 0x30D0 is r + 0xD0
    // with 0x30 bytes.
    u32(r + 0x90, 0x30C0), u32(r + 0x94, 4);
    u32(r + 0xA0, 0x30D0), u32(r + 0xA4, 0x30);
    b[r + 0xC0] = 0xDE, b[r + 0xC1] = 0xAD, b[r + 0xC2] = 0xBE, b[r + 0xC3] = 0xEF;
    // Block 1 holds ids 0 to 15, each a 16-bit length followed by its units. Six zero lengths take
    // the first 12 bytes, "Hi", "640" and "480" take 6, 8 and 8, and seven more empty slots bring
    // the total to 48, the 0x30 in the data entry.
    size_t at = r + 0xD0 + 12;  // string ids 0..5 are empty
    for (const char16_t* text : {u"Hi", u"640", u"480"}) {
        const std::u16string t(text);
        u16(at, unsigned(t.size()));
        for (size_t i = 0; i < t.size(); ++i) u16(at + 2 + 2 * i, t[i]);
        at += 2 + 2 * t.size();
    }
    return b;
}

TEST(PeResources, ReadsAModuleLaidOutByHand)
{
    HMODULE module = LoadModule(WriteTemp(HandMadeModule(), "morvelin_handmade.dll"));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(DataOf(module, MAKEINTRESOURCEW(107), u"DDS"), (std::vector<BYTE>{0xDE, 0xAD, 0xBE, 0xEF}));
    EXPECT_EQ(StringOf(module, 6), u"Hi");
    EXPECT_EQ(StringOf(module, 7), u"640");
    EXPECT_EQ(StringOf(module, 8), u"480");
    EXPECT_EQ(StringOf(module, 9), u"");
    FreeLibrary(module);
}

TEST(PeResources, RefusesWhatIsNotAModuleAndMissingFiles)
{
    EXPECT_EQ(LoadModule("/nonexistent/module.dll"), nullptr);
    // Four bytes are too short for any header.
    EXPECT_EQ(LoadModule(WriteTemp({'M', 'Z', 0, 0}, "morvelin_short.res")), nullptr);
    std::vector<BYTE> notPe = SampleModule();
    // Changing the byte at 0x40 of a valid sample is enough for it to be refused.
    notPe[0x40] = 'N';
    EXPECT_EQ(LoadModule(WriteTemp(notPe, "morvelin_notpe.res")), nullptr);
    // Loading as code is not something this layer does.
    EXPECT_EQ(LoadLibraryExW(Utf8ToUtf16(WriteTemp(SampleModule(), "morvelin_code.res").string()).c_str(), nullptr, 0),
              nullptr);
}

// Every truncation and every single-byte change of a valid module must leave each
// lookup either failing or inside the module's bytes (the sanitizers catch any read
// beyond them).
TEST(PeResources, DamagedModulesNeverReadOutsideTheirBytes)
{
    const std::vector<BYTE> good = SampleModule();
    // A copy the image refuses to open passes; a copy it opens must return every found entry
    // within its own bytes.
    auto probe = [](const std::vector<BYTE>& bytes) {
        win32::ResourceImage image;
        if (!image.Open(bytes)) return;
        // The lookups cover string block 1, both DDS entries, and type 14 id 1, the group icon.
        const ResourceKey lookups[][2] = {
            {ResourceKey{6, {}}, ResourceKey{1, {}}},
            {ResourceKey::From(u"DDS"), ResourceKey{107, {}}},
            {ResourceKey::From(u"DDS"), ResourceKey::From(u"NAMED")},
            {ResourceKey{14, {}}, ResourceKey{1, {}}},
        };
        for (const auto& lookup : lookups) {
            auto data = image.DataOf(image.FindEntry(lookup[0], lookup[1]));
            if (data.empty()) continue;
            ASSERT_GE(data.data(), bytes.data());
            ASSERT_LE(data.data() + data.size(), bytes.data() + bytes.size());
        }
    };
    // Every proper prefix of the valid module.
    for (size_t length = 0; length < good.size(); ++length) {
        probe(std::vector<BYTE>(good.begin(), good.begin() + std::ptrdiff_t(length)));
    }
    for (size_t at = 0; at < good.size(); ++at) {
        // Every byte is set to each of four values, in turn: zero, the two values either side of
        // the top bit, and all ones.
        for (BYTE value : {BYTE(0x00), BYTE(0x7F), BYTE(0x80), BYTE(0xFF)}) {
            std::vector<BYTE> damaged = good;
            damaged[at] = value;
            probe(damaged);
        }
    }
}

TEST(PeResources, ExecutableTableHoldsTitleSizeAndIcon)
{
    // The resource table built for the executable, found under the build folder.
    HMODULE module = LoadModule(std::filesystem::path(MORVELIN_BINARY_DIR) / "resources" / "morvelin_exe.res");
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(StringOf(module, 6).empty());
    EXPECT_EQ(StringOf(module, 7), u"1280");
    EXPECT_EQ(StringOf(module, 8), u"720");
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    FreeLibrary(module);
}

TEST(PeResources, NullModuleMeansTheInstalledExecutableTable)
{
    // Static, so the table's bytes stay alive until the program ends.
    static const std::vector<BYTE> table = SampleModule();
    SetExecutableResources(table);
    EXPECT_EQ(StringOf(nullptr, 6), u"Title of the show");
    // GetModuleHandleW(nullptr) is answered from the same table.
    EXPECT_EQ(StringOf(GetModuleHandleW(nullptr), 8), u"720");
    EXPECT_EQ(DataOf(nullptr, MAKEINTRESOURCEW(107), u"DDS"), (std::vector<BYTE>{1, 2, 3, 4, 5}));
    // The executable's own handle cannot be freed.
    EXPECT_FALSE(FreeLibrary(GetModuleHandleW(nullptr)));
    // An empty table uninstalls the old one, after which null-module lookups find nothing.
    SetExecutableResources({});
    EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(107), u"DDS"), nullptr);
}

}  // namespace
