/*
 * Parses image packs and stored texture sets out of byte blocks with an archive reader. Each
 * reader builds its result in locals and hands it over only after everything is read. It catches
 * DS_Error, so malformed bytes give false instead of a partial result.
 */
#include "player/resources/image_pack.h"

#include <cstring>

#include "framework/archive/archive_reader.h"

namespace {

// Five characters with no terminator, so sizeof kMagic is 5 and the archive starts right after
// them.
constexpr char kMagic[5] = {':', 'Z', 'Q', 'I', ':'};
// Ignored word, size, frame time.
constexpr std::uint64_t kMinStoredImageBytes = 4 + 4 + 4;
// Smallest stored resource-file record: id, empty module name, size 0, empty path.
constexpr std::uint64_t kMinResourceFileRecordBytes = 4 + 4 + 4 + 4;

}  // namespace

bool HasImagePackMagic(const std::uint8_t* bytes, std::size_t size)
{
    return bytes && size >= sizeof kMagic && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

void ReadStoredImageList(DS_IOF_Archive& ar, ImageList& list)
{
    const std::uint32_t count = ar.ReadDword();
    // Each image needs at least 12 bytes, so the count is checked before room is reserved for it.
    ar.CheckCount(count, kMinStoredImageBytes);
    list.reserve(list.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ar.ReadInt();
        const std::int32_t size = ar.ReadInt();
        if (size < 0) throw DS_Error(u"stored image size is negative");
        // All of the image's bytes must be left in the archive before the buffer is allocated, so
        // a huge stored size cannot force a huge allocation.
        ar.CheckCount(std::uint32_t(size), 1);
        ImageEntry image;
        image.bytes.Allocate(std::uint32_t(size));
        ar.ReadBytes(std::uint32_t(size), image.bytes.Data());
        image.frameTime = ar.ReadFloat();
        list.push_back(std::move(image));
    }
}

bool ReadImagePack(const std::uint8_t* bytes, std::size_t size, ImageList& images)
{
    if (!HasImagePackMagic(bytes, size)) return false;
    ArchiveReader reader(bytes + sizeof kMagic, size - sizeof kMagic);
    DS_IOF_Archive& ar = reader.Archive();
    try {
        // Anything but the "IMG" tag is no pack, and images stays as it was.
        if (ar.ReadWString() != u"IMG") return false;
        ImageList read;
        ReadStoredImageList(ar, read);
        images = std::move(read);
        return true;
    } catch (const DS_Error&) {
        return false;
    }
}

bool ReadStoredTextureSet(std::span<const std::uint8_t> bytes, std::vector<float>& times,
                          std::vector<ResourceFileRecord>& records)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        std::vector<float> readTimes;
        ar.ReadFloatVector(readTimes);
        const std::uint32_t count = ar.ReadDword();
        ar.CheckCount(count, kMinResourceFileRecordBytes);
        std::vector<ResourceFileRecord> readRecords(count);
        for (ResourceFileRecord& record : readRecords) ar.ReadResourceFile(record);
        // Both outputs change together, and only once every record has been read.
        times = std::move(readTimes);
        records = std::move(readRecords);
        return true;
    } catch (const DS_Error&) {
        return false;
    }
}
