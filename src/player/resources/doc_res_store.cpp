// The stored form of the document resources: five parts, each a count of keyed entries,
// none with a stored length.
#include <cstring>

#include "framework/archive/archive.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/image_pack.h"

namespace {

// Smallest stored entries: an empty path (4 bytes), the id, and the entry's own count or record.
constexpr std::uint64_t kMinKeyedEntryBytes = 4 + 8 + 4;
constexpr std::uint64_t kMinGuidImageBytes = 4 + 4 + 1 + 4 + 4;

FileLinkKey ReadKey(DS_IOF_Archive& ar)
{
    FileLinkKey key;
    ar.ReadWString(key.path);
    key.id = static_cast<std::int64_t>(ar.ReadUInt64());
    return key;
}

void WriteKey(DS_IOF_Archive& ar, const FileLinkKey& key)
{
    ar.WriteWString(key.path);
    ar.WriteUInt64(static_cast<std::uint64_t>(key.id));
}

// Reads count entries with readValue; on a repeated key the first entry stays.
template <class Table, class ReadValue>
void ReadKeyedTable(DS_IOF_Archive& ar, Table& table, std::uint64_t minEntryBytes, ReadValue readValue)
{
    const std::uint32_t count = ar.ReadDword();
    ar.CheckCount(count, minEntryBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto key = ReadKey(ar);
        typename Table::mapped_type value{};
        readValue(value);
        table.try_emplace(std::move(key), std::move(value));
    }
}

template <class Table, class WriteValue>
void WriteKeyedTable(DS_IOF_Archive& ar, const Table& table, WriteValue writeValue)
{
    ar.WriteDword(static_cast<std::uint32_t>(table.size()));
    for (const auto& [key, value] : table) {
        WriteKey(ar, key);
        writeValue(value);
    }
}

void ReadRecordTable(DS_IOF_Archive& ar, RecordTable& table)
{
    ReadKeyedTable(ar, table, kMinKeyedEntryBytes,
                   [&](std::vector<ResourceFileRecord>& records) { ar.ReadResourceFileList(records); });
}

void WriteRecordTable(DS_IOF_Archive& ar, const RecordTable& table)
{
    WriteKeyedTable(ar, table,
                    [&](const std::vector<ResourceFileRecord>& records) { ar.WriteResourceFileList(records); });
}

void ReadFrameTimeTable(DS_IOF_Archive& ar, FrameTimeTable& table)
{
    ReadKeyedTable(ar, table, kMinKeyedEntryBytes, [&](std::vector<float>& times) { ar.ReadFloatVector(times); });
}

void WriteFrameTimeTable(DS_IOF_Archive& ar, const FrameTimeTable& table)
{
    WriteKeyedTable(ar, table, [&](const std::vector<float>& times) {
        ar.WriteInt(static_cast<std::int32_t>(times.size()));
        for (float t : times) ar.WriteFloat(t);
    });
}

void ReadGuidImages(DS_IOF_Archive& ar, std::map<GuidImageKey, EmbeddedFileRecord>& table)
{
    const std::uint32_t count = ar.ReadDword();
    ar.CheckCount(count, kMinGuidImageBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        GuidImageKey key;
        CoCreateGuid(&key.id);
        ar.ReadGuid(key.id);
        ar.ReadWString(key.name);
        key.flag = ar.ReadBool();
        EmbeddedFileRecord record;
        ar.ReadEmbeddedFile(record);
        table.try_emplace(std::move(key), std::move(record));
    }
}

void WriteGuidImages(DS_IOF_Archive& ar, const std::map<GuidImageKey, EmbeddedFileRecord>& table)
{
    ar.WriteDword(static_cast<std::uint32_t>(table.size()));
    for (const auto& [key, record] : table) {
        ar.WriteGuid(key.id);
        ar.WriteWString(key.name);
        ar.WriteBool(key.flag);
        ar.WriteEmbeddedFile(record);
    }
}

void WriteImageList(DS_IOF_Archive& ar, const ImageList& list)
{
    ar.WriteDword(static_cast<std::uint32_t>(list.size()));
    for (const ImageEntry& image : list) {
        ar.WriteInt(1);
        ar.WriteInt(static_cast<std::int32_t>(image.bytes.Size()));
        ar.WriteBytes(image.bytes.Size(), image.bytes.Data());
        ar.WriteFloat(image.frameTime);
    }
}

}  // namespace

bool DS_DocResManager::Load(DS_IOF_Archive& ar, std::uint32_t version)
{
    DocResTables& t = *tables_;
    ReadRecordTable(ar, t.imageLinkSaveRecords);
    ReadFrameTimeTable(ar, t.frameTimes);
    for (const auto& [key, records] : t.imageLinkSaveRecords) {
        LinkTextureSet& set = t.linkTextures[key];
        t.liveRecords[key] = records;
        set.frames.clear();
        FillFromRecords(set, records);
        if (records.size() > 1) set.frameTimes = t.frameTimes[key];
    }
    t.imageLinkSaveRecords.clear();
    if (version == 1) return true;

    ReadRecordTable(ar, t.linkSaveRecords);
    for (const auto& [key, records] : t.linkSaveRecords) t.liveRecords.try_emplace(key, records);
    if (version == 2) return true;

    ReadGuidImages(ar, t.guidImages);
    for (const auto& [key, record] : t.guidImages) {
        t.guidTextures[key] = CurrentCache().CreateFromMemory(record.Data(), record.Size()).texture;
        ImageEntry image;
        image.bytes.Allocate(record.Size());
        if (record.Size() != 0) std::memcpy(image.bytes.Data(), record.Data(), record.Size());
        images[GuidToString(key.id)] = ImageList{image};
    }
    t.guidImages.clear();
    if (version == 3) return true;

    ReadKeyedTable(ar, imageSaves, kMinKeyedEntryBytes, [&](ImageList& list) { ReadStoredImageList(ar, list); });
    for (const auto& [key, list] : imageSaves) images.try_emplace(key, list);
    imageSaves.clear();
    ClearSaveTables();
    return true;
}

bool DS_DocResManager::Save(DS_IOF_Archive& ar)
{
    DocResTables& t = *tables_;
    ar.WriteClassHeader(u"DS_DocResManager", 4);
    WriteRecordTable(ar, t.imageLinkSaveRecords);
    WriteFrameTimeTable(ar, t.frameTimes);
    WriteRecordTable(ar, t.linkSaveRecords);
    WriteGuidImages(ar, t.guidImages);
    WriteKeyedTable(ar, imageSaves, [&](const ImageList& list) { WriteImageList(ar, list); });
    imageSaves.clear();
    ClearSaveTables();
    return true;
}

void DS_DocResManager::ClearSaveTables()
{
    tables_->imageLinkSaveRecords.clear();
    tables_->frameTimes.clear();
    tables_->linkSaveRecords.clear();
    tables_->guidImages.clear();
}
