/*
 * Moves file links, lists of image links and named image-link lists between objects and an
 * archive. Each link is stored as its path followed by its id as an unsigned 64-bit number. Before
 * writing, a writer lets the current document, when there is one, keep what the link needs for
 * saving. Readers set fields directly. The named list reads a version after its links, and that
 * version decides which later fields follow.
 */
#include "player/resources/file_link_io.h"

#include "framework/archive/archive.h"
#include "player/resources/doc_res_manager.h"

namespace {

// Smallest stored link: an empty string (4 bytes) and the id.
constexpr std::uint64_t kMinStoredLinkBytes = 4 + 8;

void ReadLinkValues(DS_IOF_Archive& ar, DS_FileLink3& link)
{
    ar.ReadWString(link.path);
    // The cast keeps all 64 bits: an id of -1 is stored as 0xFFFFFFFFFFFFFFFF and read back as -1.
    link.id = static_cast<std::int64_t>(ar.ReadUInt64());
}

void WriteLinkValues(DS_IOF_Archive& ar, const DS_FileLink3& link)
{
    ar.WriteWString(link.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(link.id));
}

}  // namespace

void ReadFileLink(DS_IOF_Archive& ar, DS_FileLink3& link) { ReadLinkValues(ar, link); }

void ReadImageFileLink(DS_IOF_Archive& ar, DS_ImageFileLink& link) { ReadLinkValues(ar, link); }

void WriteFileLink(DS_IOF_Archive& ar, const DS_FileLink3& link)
{
    // Empty paths name executable resources, so they get no record-keeping; with no current
    // document only the values are written.
    if (!link.path.empty())
        if (DS_DocResManager* document = GetCurrentDocResManager()) document->KeepLinkRecordsForSave(link);
    WriteLinkValues(ar, link);
}

void WriteImageFileLink(DS_IOF_Archive& ar, const DS_ImageFileLink& link)
{
    if (DS_DocResManager* document = GetCurrentDocResManager()) document->AddImageLinkToSaveTables(link);
    WriteLinkValues(ar, link);
}

void ReadImageFileLinkVector(DS_IOF_Archive& ar, std::vector<DS_ImageFileLink>& links)
{
    links.clear();
    const std::uint32_t count = ar.ReadDword();
    // Each link takes at least 12 bytes, so a count of 1000 with fewer than 12000 bytes left is
    // refused before any link is made.
    ar.CheckCount(count, kMinStoredLinkBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each link is default-made, binding its own undo control, before its path and id are read
        // into it.
        links.emplace_back();
        ReadImageFileLink(ar, links.back());
    }
}

void WriteImageFileLinkVector(DS_IOF_Archive& ar, const std::vector<DS_ImageFileLink>& links)
{
    ar.WriteInt(static_cast<std::int32_t>(links.size()));
    for (const DS_ImageFileLink& link : links) WriteImageFileLink(ar, link);
}

void ReadNamedFileLinkData(DS_IOF_Archive& ar, DS_NamedFileLinkData& data)
{
    ar.ReadWString(data.name.value);
    ReadImageFileLinkVector(ar, data.links);
    const std::uint32_t version = ar.ReadDword();
    if (version >= 1) {
        data.gridColumns = ar.ReadUInt();
        data.gridRows = ar.ReadUInt();
    }
    // An empty old-version list leaves the data's path and id as they were.
    if (version < 2) {
        if (!data.links.empty()) {
            data.path = data.links.front().path;
            data.id = data.links.front().id;
        }
    } else {
        ar.ReadWString(data.path);
        data.id = static_cast<std::int64_t>(ar.ReadUInt64());
    }
    if (version >= 3) data.premultiplied = ar.ReadBool();
    // Example: version 3 reads the grid, the path and id, and the premultiplied flag, leaving the
    // vector and integer values untouched.
    if (version >= 4) {
        ar.ReadFloat(data.vectorParam.value.x);
        ar.ReadFloat(data.vectorParam.value.y);
        ar.ReadFloat(data.vectorParam.value.z);
    }
    if (version >= 5) data.intParam.value = ar.ReadInt();
}

void WriteNamedFileLinkData(DS_IOF_Archive& ar, const DS_NamedFileLinkData& data)
{
    // Same order as the reader: name, links, version, then the versioned fields.
    ar.WriteWString(data.name.value);
    WriteImageFileLinkVector(ar, data.links);
    ar.WriteDword(static_cast<std::uint32_t>(data.version));
    ar.WriteUInt(data.gridColumns);
    ar.WriteUInt(data.gridRows);
    ar.WriteWString(data.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(data.id));
    ar.WriteBool(data.premultiplied);
    ar.WriteFloat(data.vectorParam.value.x);
    ar.WriteFloat(data.vectorParam.value.y);
    ar.WriteFloat(data.vectorParam.value.z);
    ar.WriteInt(data.intParam.value);
}
