/*
 * Checks the byte form of each archive value type against a shared table of cases. Every case is
 * read both from an exactly sized memory block and from a temporary file, and must use up exactly
 * its bytes. Every shorter prefix must raise DS_Error in both modes. Where a case gives a writer,
 * the writer must produce the same bytes. A case's expectedFromFile records where file mode
 * differs from memory mode, as with empty strings, which keep the old value when read from a file.
 */
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/temp_file.h"
#include "platform/win32/text_encoding.h"

namespace {

// "%.9g" prints enough digits to give any float back exactly, and whole numbers without a decimal
// point, so 67305985 and -1.5 print as is.
std::string Num(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Quotes the value, so an empty string still shows as "".
std::string Text(const zqi_string& s)
{
    return "\"" + Utf16ToUtf8(s) + "\"";
}

std::string RecordText(const EmbeddedFileRecord& r)
{
    std::string out = Text(r.Path()) + " size " + std::to_string(r.Size()) + " data";
    // Records with no data print "none" rather than an empty list.
    if (!r.HasData()) return out + " none";
    for (std::uint32_t i = 0; i < r.Size(); ++i) out += " " + std::to_string(r.Data()[i]);
    return out;
}

std::string GuidText(const GUID& g)
{
    WCHAR text[40];
    // Gives the 38-character braced, upper-case form, so the 40-unit buffer has room for the
    // terminator.
    StringFromGUID2(g, text, 40);
    return Utf16ToUtf8(text);
}

// Repeats a multi-byte unit: std::string("x\0", 2) keeps its zero byte, which makes one UTF-16LE
// unit per repeat.
Bytes Repeat(std::string_view unit, std::size_t n)
{
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

std::string ReadEmbedded(DS_IOF_Archive& ar)
{
    EmbeddedFileRecord r;
    ar.ReadEmbeddedFile(r);
    return RecordText(r);
}

std::string ReadGuidText(DS_IOF_Archive& ar)
{
    GUID g;
    ar.ReadGuid(g);
    return GuidText(g);
}

std::string ReadNarrow(DS_IOF_Archive& ar)
{
    // Starts as "old" so the results show that a read replaces the value, even with an empty one.
    std::string s = "old";
    ar.ReadString(s);
    return "[" + s + "]";
}

struct EncodingCase {
    const char* name;
    Bytes bytes;
    std::function<std::string(DS_IOF_Archive&)> read;
    std::string expected;
    // Empty means the file read gives the same text as the memory read.
    std::string expectedFromFile = {};                // when a file reads differently
    std::function<void(DS_IOF_Archive&)> write = {};  // when the writer's form is these bytes
};

// The GUID that the guid text case spells out.
const GUID kGuid{0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

std::vector<EncodingCase> Cases()
{
    // Integers are little-endian: 01 02 03 04 reads as 0x04030201, which is 67305985. Wide strings
    // start with FF FE FF and a one-byte length. A length byte of FF means a 16-bit length
    // follows, and a 16-bit length of FFFF means a 32-bit length follows, so the writer uses the
    // one-byte length up to 254 units, the 16-bit length for 255 to 65534 units, and the 32-bit
    // length from 65535 units.
    return {
        {"dword", {0x01, 0x02, 0x03, 0x04},
         [](DS_IOF_Archive& ar) { return Num(ar.ReadDword()); }, "67305985", "",
         [](DS_IOF_Archive& ar) { ar.WriteDword(0x04030201u); }},
        {"uint", {0xFF, 0xFF, 0xFF, 0xFF},
         [](DS_IOF_Archive& ar) { return std::to_string(ar.ReadUInt()); }, "4294967295", "",
         [](DS_IOF_Archive& ar) { ar.WriteUInt(0xFFFFFFFFu); }},
        {"int", {0xFE, 0xFF, 0xFF, 0xFF},
         [](DS_IOF_Archive& ar) { return Num(ar.ReadInt()); }, "-2", "",
         [](DS_IOF_Archive& ar) { ar.WriteInt(-2); }},
        {"float", {0x00, 0x00, 0xC0, 0xBF},
         [](DS_IOF_Archive& ar) { return Num(ar.ReadFloat()); }, "-1.5", "",
         [](DS_IOF_Archive& ar) { ar.WriteFloat(-1.5f); }},
        {"uint64", {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81},
         [](DS_IOF_Archive& ar) { return std::to_string(ar.ReadUInt64()); }, "9295995896645158664", "",
         [](DS_IOF_Archive& ar) { ar.WriteUInt64(0x8102030405060708ull); }},
        {"qword", {0x01, 0, 0, 0, 0, 0, 0, 0x01},
         [](DS_IOF_Archive& ar) {
             std::uint64_t v = 0;
             // 01 followed by six zero bytes and then 01 is 2^56 + 1. There is no writer case
             // because no writer is shown for this type.
             ar.ReadQword(v);
             return std::to_string(v);
         },
         "72057594037927937"},
        {"point x then y", {0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00},
         [](DS_IOF_Archive& ar) {
             // Starts at 7,7 to show that both fields are overwritten, x first.
             POINT p{7, 7};
             ar.ReadPoint(p);
             return Num(p.x) + "," + Num(p.y);
         },
         "-1,2", "", [](DS_IOF_Archive& ar) { ar.WritePoint(POINT{-1, 2}); }},
        {"wchar", {0xAC, 0x20},
         [](DS_IOF_Archive& ar) {
             // 0x20AC is 8364.
             char16_t c = 0;
             ar.ReadWChar(c);
             return Num(c);
         },
         "8364", "", [](DS_IOF_Archive& ar) { ar.WriteWChar(u'\u20AC'); }},
        {"char", {0x41},
         [](DS_IOF_Archive& ar) {
             char c = 0;
             ar.ReadChar(c);
             return std::string(1, c);
         },
         "A", "", [](DS_IOF_Archive& ar) { ar.WriteChar('A'); }},
        {"bool 0", {0x00}, [](DS_IOF_Archive& ar) { return Num(ar.ReadBool()); }, "0", "",
         [](DS_IOF_Archive& ar) { ar.WriteBool(false); }},
        {"bool 1", {0x01}, [](DS_IOF_Archive& ar) { return Num(ar.ReadBool()); }, "1", "",
         [](DS_IOF_Archive& ar) { ar.WriteBool(true); }},
        {"bool 0x02 is true", {0x02}, [](DS_IOF_Archive& ar) { return Num(ar.ReadBool()); }, "1"},
        {"raw bytes", {0x10, 0x20, 0x30},
         [](DS_IOF_Archive& ar) {
             // Reads exactly the requested count, with no length prefix.
             std::uint8_t b[3] = {};
             ar.ReadBytes(3, b);
             return Num(b[0]) + " " + Num(b[1]) + " " + Num(b[2]);
         },
         "16 32 48", "",
         [](DS_IOF_Archive& ar) {
             const std::uint8_t b[3] = {0x10, 0x20, 0x30};
             ar.WriteBytes(3, b);
         }},
        {"wide string abc", {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00},
         [](DS_IOF_Archive& ar) { return Text(ar.ReadWString()); }, "\"abc\"", "",
         [](DS_IOF_Archive& ar) { ar.WriteWString(u"abc"); }},
        {"wide string len16 form of 3 units", {0xFF, 0xFE, 0xFF, 0xFF, 0x03, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00},
         [](DS_IOF_Archive& ar) { return Text(ar.ReadWString()); }, "\"abc\""},
        {"wide string len32 form of 3 units",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00},
         [](DS_IOF_Archive& ar) { return Text(ar.ReadWString()); }, "\"abc\""},
        {"wide string len8 254 units", Cat({{0xFF, 0xFE, 0xFF, 0xFE}, Repeat(std::string("x\0", 2), 254)}),
         [](DS_IOF_Archive& ar) { return Num(double(ar.ReadWString().size())); }, "254", "",
         [](DS_IOF_Archive& ar) { ar.WriteWString(zqi_string(254, u'x')); }},
        {"wide string len16 255 units", Cat({{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}, Repeat(std::string("y\0", 2), 255)}),
         [](DS_IOF_Archive& ar) { return Num(double(ar.ReadWString().size())); }, "255", "",
         [](DS_IOF_Archive& ar) { ar.WriteWString(zqi_string(255, u'y')); }},
        {"wide string len16 65534 units",
         Cat({{0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF}, Repeat(std::string("z\0", 2), 65534)}),
         [](DS_IOF_Archive& ar) { return Num(double(ar.ReadWString().size())); }, "65534", "",
         [](DS_IOF_Archive& ar) { ar.WriteWString(zqi_string(65534, u'z')); }},
        {"wide string len32 65535 units",
         Cat({{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, Repeat(std::string("w\0", 2), 65535)}),
         [](DS_IOF_Archive& ar) { return Num(double(ar.ReadWString().size())); }, "65535", "",
         [](DS_IOF_Archive& ar) { ar.WriteWString(zqi_string(65535, u'w')); }},
        {"wide string header bytes are not checked", {0x00, 0x11, 0x22, 0x02, 0x68, 0x00, 0x69, 0x00},
         [](DS_IOF_Archive& ar) { return Text(ar.ReadWString()); }, "\"hi\""},
        {"wide string empty: memory empties, file keeps", {0xFF, 0xFE, 0xFF, 0x00},
         [](DS_IOF_Archive& ar) {
             // The length is 0: memory mode clears the string, while file mode leaves "keep".
             zqi_string s = u"keep";
             ar.ReadWString(s);
             return Text(s);
         },
         "\"\"", "\"keep\"", [](DS_IOF_Archive& ar) { ar.WriteWString(u""); }},
        {"wide string unit 0 inside ends the value, all units consumed",
         {0xFF, 0xFE, 0xFF, 0x03, 0x61, 0x00, 0x00, 0x00, 0x62, 0x00, 0x2A, 0x00, 0x00, 0x00},
         [](DS_IOF_Archive& ar) {
             // The length of 3 covers 'a', 0 and 'b'. The value stops at the zero unit, but all
             // three units are consumed, so the next dword reads as 0x2A, which is 42.
             std::string s = Text(ar.ReadWString());
             return s + " " + Num(ar.ReadDword());
         },
         "\"a\" 42"},
        {"8-bit string", {0x03, 0x61, 0x62, 0x63},
         ReadNarrow, "[abc]"},
        {"8-bit string len16 form with a zero byte", {0xFF, 0x03, 0x00, 0x61, 0x00, 0x63},
         ReadNarrow, "[a]"},
        {"8-bit string empty", {0x00},
         ReadNarrow, "[]"},
        {"guid text", Cat({{0xFF, 0xFE, 0xFF, 38}, Units("{0123ABCD-4567-89EF-0123-456789ABCDEF}")}),
         ReadGuidText,
         "{0123ABCD-4567-89EF-0123-456789ABCDEF}", "", [](DS_IOF_Archive& ar) { ar.WriteGuid(kGuid); }},
        {"guid all zero", Cat({{0xFF, 0xFE, 0xFF, 38}, Units("{00000000-0000-0000-0000-000000000000}")}),
         [](DS_IOF_Archive& ar) {
             // Starts as kGuid to show the all-zero text really overwrites it.
             GUID g = kGuid;
             ar.ReadGuid(g);
             return GuidText(g);
         },
         "{00000000-0000-0000-0000-000000000000}", "", [](DS_IOF_Archive& ar) { ar.WriteGuid(GUID_NULL); }},
        {"guid lower case text", Cat({{0xFF, 0xFE, 0xFF, 38}, Units("{0123abcd-4567-89ef-0123-456789abcdef}")}),
         ReadGuidText,
         "{0123ABCD-4567-89EF-0123-456789ABCDEF}"},
        {"embedded file: size 0, one-unit path", {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00},
         ReadEmbedded,
         "\"A\" size 0 data none", "",
         [](DS_IOF_Archive& ar) {
             // With no data set, the size is 0 and no data bytes come before the path.
             EmbeddedFileRecord r;
             r.SetPath(u"A");
             ar.WriteEmbeddedFile(r);
         }},
        {"embedded file with data", Cat({{0x02, 0, 0, 0, 0xAA, 0xBB}, WStr("c:\\a.wav")}),
         ReadEmbedded,
         "\"c:\\a.wav\" size 2 data 170 187", "",
         [](DS_IOF_Archive& ar) {
             // The size dword and the data come first, then the path as a wide string.
             EmbeddedFileRecord r;
             r.SetPath(u"c:\\a.wav");
             const std::uint8_t data[2] = {0xAA, 0xBB};
             r.SetData(data, 2);
             ar.WriteEmbeddedFile(r);
         }},
        {"embedded file empty path: memory empties, file keeps", {0x01, 0, 0, 0, 0x07, 0xFF, 0xFE, 0xFF, 0x00},
         [](DS_IOF_Archive& ar) {
             // Empty path: memory mode clears it, file mode keeps "old". The data byte 7 is read
             // in both modes.
             EmbeddedFileRecord r;
             r.SetPath(u"old");
             ar.ReadEmbeddedFile(r);
             return RecordText(r);
         },
         "\"\" size 1 data 7", "\"old\" size 1 data 7"},
        {"resource file", Cat({{0x6B, 0, 0, 0}, WStr("m.dll"), {0x01, 0, 0, 0, 0x05}, WStr("p")}),
         [](DS_IOF_Archive& ar) {
             // The resource id dword (0x6B, which is 107) and the module name come first, followed
             // by an embedded file record.
             ResourceFileRecord r;
             ar.ReadResourceFile(r);
             return Num(r.resourceId) + " " + Text(r.moduleName) + " " + RecordText(r);
         },
         "107 \"m.dll\" \"p\" size 1 data 5", "",
         [](DS_IOF_Archive& ar) {
             ResourceFileRecord r;
             r.resourceId = 107;
             r.moduleName = u"m.dll";
             r.SetPath(u"p");
             const std::uint8_t data[1] = {5};
             r.SetData(data, 1);
             ar.WriteResourceFile(r);
         }},
        {"resource file empty module name keeps the old one in both modes",
         Cat({{0x01, 0, 0, 0}, {0xFF, 0xFE, 0xFF, 0x00}, {0, 0, 0, 0}, WStr("p")}),
         [](DS_IOF_Archive& ar) {
             // The module name stays "old.dll" even in memory mode, unlike the path.
             ResourceFileRecord r;
             r.moduleName = u"old.dll";
             ar.ReadResourceFile(r);
             return Num(r.resourceId) + " " + Text(r.moduleName) + " " + RecordText(r);
         },
         "1 \"old.dll\" \"p\" size 0 data none"},
        {"float vector", {0x02, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40},
         [](DS_IOF_Archive& ar) {
             // The count of 2 replaces the three 9s, so reading sets the whole contents.
             std::vector<float> v{9.0f, 9.0f, 9.0f};
             ar.ReadFloatVector(v);
             std::string out;
             for (float f : v) out += Num(f) + ";";
             return out;
         },
         "1;2;", "", [](DS_IOF_Archive& ar) { ar.WriteFloatVector({1.0f, 2.0f}); }},
        {"float vector count 0 empties", {0x00, 0, 0, 0},
         [](DS_IOF_Archive& ar) {
             // A count of 0 leaves the vector empty.
             std::vector<float> v{9.0f};
             ar.ReadFloatVector(v);
             return Num(double(v.size()));
         },
         "0", "", [](DS_IOF_Archive& ar) { ar.WriteFloatVector({}); }},
        {"resource file list appends", Cat({{0x01, 0, 0, 0}, {0x02, 0, 0, 0}, WStr(""), {0, 0, 0, 0}, WStr("q")}),
         [](DS_IOF_Archive& ar) {
             // The list is appended to: "first" keeps id 0, and the one stored record adds id 2
             // with an empty module name, size 0 and path "q".
             std::vector<ResourceFileRecord> list(1);
             list[0].SetPath(u"first");
             ar.ReadResourceFileList(list);
             std::string out;
             for (const auto& r : list) out += Num(r.resourceId) + " " + Text(r.Path()) + ";";
             return out;
         },
         "0 \"first\";2 \"q\";"},
    };
}

// Reads `count` bytes of the case from an exactly sized heap block, so that a read past the
// end is caught by the address sanitizer as well as by the archive.
std::string ReadFromMemory(const EncodingCase& c, std::size_t count, std::uint64_t* left = nullptr)
{
    // Exactly count bytes are copied, so the block has no slack past the cut.
    auto block = std::make_unique<std::uint8_t[]>(count);
    std::copy_n(c.bytes.begin(), count, block.get());
    ArchiveReader reader(block.get(), count);
    std::string result = c.read(reader.Archive());
    if (left) *left = reader.Buffer().BytesLeft();
    return result;
}

std::string ReadFromFile(const EncodingCase& c, std::size_t count, std::uint64_t* left = nullptr)
{
    // Writes only the first count bytes to the file, so the reader opens it in file mode.
    TempFile file(c.bytes, count);
    ArchiveReader reader(file.Path());
    std::string result = c.read(reader.Archive());
    if (left) *left = reader.Buffer().BytesLeft();
    return result;
}

}  // namespace

TEST(ArchiveEncoding, EachCaseReadsItsValueAndConsumesExactlyItsBytes)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Starts at 99 so the check proves the read set the value.
        std::uint64_t left = 99;
        EXPECT_EQ(ReadFromMemory(c, c.bytes.size(), &left), c.expected);
        EXPECT_EQ(left, 0u);
        left = 99;
        // File mode uses its own expected text only where one is given.
        EXPECT_EQ(ReadFromFile(c, c.bytes.size(), &left), c.expectedFromFile.empty() ? c.expected : c.expectedFromFile);
        EXPECT_EQ(left, 0u);
    }
}

TEST(ArchiveEncoding, EveryTruncationFailsCleanly)
{
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Every offset; the two strings of 64K units only at every offset of their header,
        // around their end and at a stride between (each cut costs a full read).
        const bool huge = c.bytes.size() > 4096;
        for (std::size_t count = 0; count < c.bytes.size(); ++count) {
            // For cases over 4096 bytes, only cuts within the first 16 bytes, within the last 4
            // bytes, and at multiples of 4099 are tried. The 65535-unit case is 131080 bytes long.
            if (huge && count > 16 && count + 4 < c.bytes.size() && count % 4099 != 0) continue;
            SCOPED_TRACE(count);
            EXPECT_THROW(ReadFromMemory(c, count), DS_Error);
            EXPECT_THROW(ReadFromFile(c, count), DS_Error);
        }
    }
}

TEST(ArchiveEncoding, WriterProducesTheStoredBytes)
{
    for (const auto& c : Cases()) {
        if (!c.write) continue;
        SCOPED_TRACE(c.name);
        auto writer = std::make_unique<DS_IOF_ByteWriter>();
        // Kept before the writer is moved into the archive, which then owns it. The pointer is
        // used only while ar is alive.
        DS_IOF_ByteWriter* out = writer.get();
        DS_IOF_Archive ar(std::move(writer));
        c.write(ar);
        EXPECT_EQ(out->Bytes(), c.bytes);
    }
}
