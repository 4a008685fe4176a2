/*
 * Checks the archive's reading layer against stored counts and lengths that go beyond the bytes
 * present. Each such read must throw DS_Error, whether it reads from memory or from a file, and
 * must not size its destination first. Smaller tests cover reads with no source attached, the
 * rules for a record's path and data, copying and assigning records, taking a file name from a
 * path, blocks shared between byte buffers, and writes going to a reading archive.
 */
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/file_name.h"
#include "framework/archive/shared_byte_buffer.h"
#include "framework/archive/temp_file.h"
#include "platform/win32/text_encoding.h"

namespace {

// Runs a read that must throw, checking once it has thrown that it sized nothing.
template <class V, class Read>
void ThrowsUnsized(V& values, Read read)
{
    try {
        read(values);
    } catch (const DS_Error&) {
        // A capacity of 0 shows that no reserve or resize ran on the stored count before the read
        // threw.
        EXPECT_EQ(values.capacity(), 0u) << "sized before the count was checked";
        // Rethrowing lets the caller's EXPECT_THROW still see the error after the capacity check.
        throw;
    }
}

}  // namespace

// Stored counts and lengths far beyond the data must fail before anything is sized from them.
TEST(ArchiveBounds, CountsThatCannotFitFailBeforeAllocating)
{
    // Each case names itself for SCOPED_TRACE, holds the raw stored bytes, and performs one read
    // on an archive built over them.
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<void(DS_IOF_Archive&)> read;
    } cases[] = {
        {"wide string len32", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x61, 0x00},
         [](DS_IOF_Archive& ar) { ar.ReadWString(); }},
        {"wide string one unit short", {0xFF, 0xFE, 0xFF, 0x02, 0x61, 0x00, 0x62},
         [](DS_IOF_Archive& ar) { ar.ReadWString(); }},
        {"8-bit string len32", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x61},
         [](DS_IOF_Archive& ar) {
             std::string s;
             ar.ReadString(s);
         }},
        {"embedded file size", {0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x02},
         [](DS_IOF_Archive& ar) {
             EmbeddedFileRecord r;
             ar.ReadEmbeddedFile(r);
         }},
        {"resource file size", Cat({Le32(1), WStr("m"), Le32(0xFFFFFFF0u), {0x01}}),
         [](DS_IOF_Archive& ar) {
             ResourceFileRecord r;
             ar.ReadResourceFile(r);
         }},
        {"float vector count", Cat({Le32(0xFFFFFFFFu), Le32(0)}),
         [](DS_IOF_Archive& ar) {
             std::vector<float> v;
             ThrowsUnsized(v, [&](std::vector<float>& out) { ar.ReadFloatVector(out); });
         }},
        {"two floats with 4 bytes left", Cat({Le32(2), Le32(0)}),
         [](DS_IOF_Archive& ar) {
             // A count of 2 needs 8 bytes of floats, but only 4 follow it.
             std::vector<float> v;
             ThrowsUnsized(v, [&](std::vector<float>& out) { ar.ReadFloatVector(out); });
         }},
        {"float vector count whose byte size wraps in 32 bits", Cat({Le32(0x40000000u), Le32(0)}),
         [](DS_IOF_Archive& ar) {
             // 0x40000000 floats of 4 bytes each is 2^32 bytes, which is 0 in 32-bit arithmetic,
             // so the byte size must not be checked in 32 bits.
             std::vector<float> v;
             ar.ReadFloatVector(v);
         }},
        {"resource file list count", Cat({Le32(2), Le32(1), WStr(""), Le32(0), WStr("")}),
         [](DS_IOF_Archive& ar) {
             std::vector<ResourceFileRecord> list;
             // The stored count must be checked against the bytes left before the list is
             // reserved.
             ThrowsUnsized(list, [&](std::vector<ResourceFileRecord>& out) { ar.ReadResourceFileList(out); });
         }},
    };
    // Every case runs twice, once on a memory source and once on a file holding the same bytes, so
    // both sources must enforce the bounds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveReader memory(c.bytes.data(), c.bytes.size());
        EXPECT_THROW(c.read(memory.Archive()), DS_Error);
        // TempFile writes the bytes into a folder of its own, which is removed at the end of each
        // iteration.
        TempFile file(c.bytes, c.bytes.size());
        ArchiveReader fromFile(file.Path());
        EXPECT_THROW(c.read(fromFile.Archive()), DS_Error);
    }
}

TEST(ArchiveBounds, UInt32VectorIsSizedOnlyFromACountThatFits)
{
    const Bytes good = Cat({Le32(2), Le32(7), Le32(9)});
    ResourceBuffer buffer;
    buffer.SetMemory(good.data(), good.size());
    std::vector<std::uint32_t> values{1, 2, 3, 4};
    // The earlier four values are discarded and the vector holds exactly the two stored values.
    buffer.ReadUInt32Vector(values);
    EXPECT_EQ(values, (std::vector<std::uint32_t>{7, 9}));

    // 3 asks for one value more than is present, 0x40000000 wraps to 0 bytes in 32 bits, and
    // 0xFFFFFFFF is the largest count. All must throw and leave the vector without capacity.
    for (std::uint32_t count : {3u, 0x40000000u, 0xFFFFFFFFu}) {
        const Bytes bad = Cat({Le32(count), Le32(7), Le32(9)});
        buffer.SetMemory(bad.data(), bad.size());
        std::vector<std::uint32_t> untouched;
        EXPECT_THROW(buffer.ReadUInt32Vector(untouched), DS_Error) << count;
        EXPECT_EQ(untouched.capacity(), 0u);
    }
}

TEST(ArchiveBounds, WithoutASourceReadsLeaveTheirDestinations)
{
    ResourceBuffer buffer;
    // The buffer has no memory set, so the archive reads through a source that holds nothing.
    DS_IOF_Archive ar(std::make_unique<DS_IOF_R<ResourceBuffer>>(&buffer));
    std::uint32_t dword = 5;
    zqi_string text = u"kept";
    float f = 2.0f;
    ar.ReadDword(dword);
    ar.ReadWString(text);
    ar.ReadFloat(f);
    EXPECT_EQ(dword, 5u);
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(f, 2.0f);
    std::vector<std::uint32_t> values{1};
    buffer.ReadUInt32Vector(values);
    // The vector read differs from the archive reads above: it empties the destination instead of
    // leaving it as it was.
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(ar.Open(u"folder", u"name"), 0);
}

// SetPath keeps the data only when the new path is identical. A change in letter case, a shorter
// extension or a trailing space each drop the data.
TEST(EmbeddedFileRecord, SetPathDropsTheDataOnlyForAnotherPath)
{
    const std::uint8_t data[3] = {1, 2, 3};
    struct Case {
        const char16_t* newPath;
        bool keepsData;
    } cases[] = {
        {u"C:\\dir\\song.mp3", true},
        {u"C:\\DIR\\song.mp3", false},
        {u"C:\\dir\\song.mp", false},
        {u"C:\\dir\\song.mp3 ", false},
    };
    for (const auto& c : cases) {
        EmbeddedFileRecord r;
        r.SetPath(u"C:\\dir\\song.mp3");
        r.SetData(data, 3);
        r.SetPath(c.newPath);
        EXPECT_EQ(r.Path(), c.newPath);
        EXPECT_EQ(r.HasData(), c.keepsData);
        EXPECT_EQ(r.Size(), c.keepsData ? 3u : 0u);
    }
}

TEST(EmbeddedFileRecord, AssignCopiesPathAndOwnData)
{
    const std::uint8_t data[2] = {8, 9};
    ResourceFileRecord source;
    source.SetPath(u"a.wav");
    source.SetData(data, 2);
    source.resourceId = 12;
    source.moduleName = u"m.dll";

    ResourceFileRecord copy = source;
    ASSERT_TRUE(copy.HasData());
    // The copy holds its own data block, a different pointer with the same bytes, together with
    // the resource id and module name.
    EXPECT_NE(copy.Data(), source.Data());
    EXPECT_EQ(std::memcmp(copy.Data(), data, 2), 0);
    EXPECT_EQ(copy.resourceId, 12u);
    EXPECT_EQ(copy.moduleName, u"m.dll");

    // Assigning a record to itself must keep its data intact.
    copy.Assign(copy);
    EXPECT_EQ(copy.Size(), 2u);
    EXPECT_EQ(std::memcmp(copy.Data(), data, 2), 0);

    EmbeddedFileRecord empty;
    empty.SetPath(u"b");
    // Assigning from a base EmbeddedFileRecord that has no data clears the copy's data and takes
    // the new path.
    copy.Assign(empty);
    EXPECT_FALSE(copy.HasData());
    EXPECT_EQ(copy.Size(), 0u);
    EXPECT_EQ(copy.Path(), u"b");
}

// Only a backslash separates parts of the path. A path with no backslash gives an empty name, and
// a forward slash stays inside the name, as in "b/c.mp3".
TEST(GetFileNameFromPath, TakesThePartAfterTheLastBackslash)
{
    struct Case {
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {u"D:\\music\\track.wav", u"track.wav"},
        {u"D:\\music\\", u""},
        {u"track.wav", u""},
        {u"D:/music/track.wav", u""},
        {u"\\a\\b/c.mp3", u"b/c.mp3"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << Utf16ToUtf8(c.path);
}

// Copying a buffer shares its block and raises the holder count. Allocating again on one copy
// gives that copy a new block, while the other keeps the old bytes and becomes the only holder.
TEST(SharedByteBuffer, CopiesShareTheBlockUntilReallocated)
{
    SharedByteBuffer a;
    a.Allocate(4);
    std::memcpy(a.Data(), "abcd", 4);
    SharedByteBuffer b = a;
    EXPECT_EQ(b.Data(), a.Data());
    EXPECT_EQ(a.HolderCount(), 2);
    b.Allocate(2);
    EXPECT_NE(b.Data(), a.Data());
    EXPECT_EQ(b.Size(), 2u);
    EXPECT_EQ(a.HolderCount(), 1);
    EXPECT_EQ(std::memcmp(a.Data(), "abcd", 4), 0);
}

// The player's reading archive keeps the empty writes: saving through it changes nothing.
TEST(ArchiveBounds, ReadingArchiveIgnoresWrites)
{
    // Writes of every kind go to an archive opened for reading. None of them may move the read
    // position or change the bytes.
    const Bytes bytes = Le32(0x11223344u);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    ar.WriteDword(7);
    ar.WriteWString(u"text");
    ar.WriteGuid(GUID_NULL);
    ResourceFileRecord record;
    ar.WriteResourceFile(record);
    ar.WriteBytes(4, bytes.data());
    // All 4 bytes are still unread, and the first dword still reads as stored.
    EXPECT_EQ(reader.Buffer().BytesLeft(), 4u);
    EXPECT_EQ(ar.ReadDword(), 0x11223344u);
}
