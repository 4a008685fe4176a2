// Stored forms of image-link vectors and named link lists, from hand-written bytes.
#include <gtest/gtest.h>

#include "framework/archive/ds_error.h"
#include "player/resources/file_link_io.h"
#include "player/resources/resource_fixtures.h"

namespace {

using resfix::F32;
using resfix::Le64;

// A stored link: the path as a wide string, then the 64-bit id.
Bytes StoredLink(std::string_view path, std::int64_t id) { return Cat({WStr(path), Le64(id)}); }

// Name "list", two links, then the version and what that version carries.
Bytes NamedList(std::uint32_t version)
{
    Bytes out = Cat({WStr("list"), Le32(2), StoredLink("C:\\a.png", 11), StoredLink("b.png", -4), Le32(version)});
    // Each version adds fields: version 1 the grid (3 columns, 2 rows), version 2 its own path and
    // id 99, version 3 a one-byte flag, version 4 three floats, and version 5 a 32-bit int.
    if (version >= 1) out = Cat({out, Le32(3), Le32(2)});
    if (version >= 2) out = Cat({out, WStr("own"), Le64(99)});
    if (version >= 3) out = Cat({out, {1}});
    if (version >= 4) out = Cat({out, F32(1.5f), F32(-2.0f), F32(0.25f)});
    if (version >= 5) out = Cat({out, Le32(0)});
    return out;
}

DS_NamedFileLinkData Read(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_NamedFileLinkData data;
    ReadNamedFileLinkData(reader.Archive(), data);
    // Every byte must be consumed, so any version that reads a field too many or too few shows up
    // here.
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    return data;
}

TEST(NamedFileLinkDataIo, EachVersionReadsWhatItCarries)
{
    struct Case {
        std::uint32_t version;
        std::uint32_t columns;
        zqi_string path;
        std::int64_t id;
        bool premultiplied;
        float x;
        int intParam;
    };
    // Version 0 has one column and one row, and takes its path and id from the first link
    // (C:\a.png, 11). From version 2 on, the stored "own" and 99 are used instead. The flag reads
    // as premultiplied from version 4. intParam stays -1 until version 5 stores 0. Whatever
    // version is read, the data reports version 5.
    const Case cases[] = {
        {0, 1, u"C:\\a.png", 11, false, 0.0f, -1},
        {1, 3, u"C:\\a.png", 11, false, 0.0f, -1},
        {2, 3, u"own", 99, false, 0.0f, -1},
        {4, 3, u"own", 99, true, 1.5f, -1},
        {5, 3, u"own", 99, true, 1.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const DS_NamedFileLinkData data = Read(NamedList(c.version));
        EXPECT_EQ(data.name.value, u"list");
        ASSERT_EQ(data.links.size(), 2u);
        EXPECT_EQ(data.links[1].Key(), (FileLinkKey{u"b.png", -4}));
        EXPECT_EQ(data.gridColumns, c.columns);
        EXPECT_EQ(data.gridRows, c.version >= 1 ? 2u : 1u);
        EXPECT_EQ(data.path, c.path);
        EXPECT_EQ(data.id, c.id);
        EXPECT_EQ(data.premultiplied, c.premultiplied);
        EXPECT_EQ(data.vectorParam.value.x, c.x);
        EXPECT_EQ(data.intParam.value, c.intParam);
        EXPECT_EQ(data.version, 5);
    }
}

TEST(NamedFileLinkDataIo, VersionZeroWithoutLinksKeepsItsKey)
{
    // With no links and version 0 there is no first link to take a key from, so the path and id
    // set beforehand stay as they were.
    const Bytes bytes = Cat({WStr("none"), Le32(0), Le32(0)});
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_NamedFileLinkData data;
    data.path = u"kept";
    data.id = 3;
    ReadNamedFileLinkData(reader.Archive(), data);
    EXPECT_TRUE(data.links.empty());
    EXPECT_EQ(data.path, u"kept");
    EXPECT_EQ(data.id, 3);
}

TEST(NamedFileLinkDataIo, ReadLinksReplaceTheOldOnesWithFreshUndoControls)
{
    const Bytes bytes = Cat({Le32(1), StoredLink("x.png", 7)});
    ArchiveReader reader(bytes.data(), bytes.size());
    // Three old links are replaced by the one read. The new link's first control is its own undo
    // member, not one carried over from the old entries.
    std::vector<DS_ImageFileLink> links(3);
    ReadImageFileLinkVector(reader.Archive(), links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].Key(), (FileLinkKey{u"x.png", 7}));
    EXPECT_EQ(links[0].Controls().front(), &links[0].undo);
}

TEST(NamedFileLinkDataIo, WriterStoresVersionFiveAndReadsBack)
{
    const DS_NamedFileLinkData original = Read(NamedList(5));
    DS_IOF_ByteWriter* writer = new DS_IOF_ByteWriter;
    // The archive owns the writer through the unique_ptr. The raw pointer is kept only to read
    // back the bytes written.
    DS_IOF_Archive ar{std::unique_ptr<DS_IOF_Virtual>(writer)};
    WriteNamedFileLinkData(ar, original);
    Bytes expected = NamedList(5);
    // The writer stores the link count as an int: the same four bytes.
    EXPECT_EQ(writer->Bytes(), expected);
}

TEST(NamedFileLinkDataIo, EveryCutFailsCleanly)
{
    // From one byte on: an empty block is no source at all, which reads as zeros.
    const Bytes bytes = NamedList(5);
    // Every prefix from one byte up to one short of the whole must throw DS_Error.
    for (std::size_t count = 1; count < bytes.size(); ++count) {
        SCOPED_TRACE(count);
        Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(count));
        cut.shrink_to_fit();
        ArchiveReader reader(cut.data(), cut.size());
        DS_NamedFileLinkData data;
        EXPECT_THROW(ReadNamedFileLinkData(reader.Archive(), data), DS_Error);
    }
}

TEST(NamedFileLinkDataIo, ALinkCountPastTheBytesFailsBeforeAllocating)
{
    // A count of 0x10000000 links is far more than the bytes after it can hold, so the read must
    // throw.
    const Bytes bytes = Cat({WStr("n"), Le32(0x10000000), StoredLink("a", 1)});
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_NamedFileLinkData data;
    EXPECT_THROW(ReadNamedFileLinkData(reader.Archive(), data), DS_Error);
}

}  // namespace
