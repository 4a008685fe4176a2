// Document resources, image packs, stored texture sets, texture sources and named image-link
// lists read from hostile bytes: every read ends in a value, a clean refusal or a DS_Error,
// and never reads past the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"
#include "player/resources/alerter_texture_src.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link_io.h"
#include "player/resources/image_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), true);
    (void)registered;
    if (size < 2) return 0;
    const std::uint8_t kind = data[0] % 5;
    const std::uint8_t version = data[1] % 7;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> body(data + 2, data + size);
    ArchiveReader reader(body.data(), body.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        switch (kind) {
        case 0: {
            DS_DocResManager document;
            document.Load(ar, version);
            SaveToBytes(document);
            break;
        }
        case 1: {
            ImageList images;
            ReadImagePack(body.data(), body.size(), images);
            break;
        }
        case 2: {
            ZQI_AlerterTextureSRC param;
            ReadAlerterTextureSRC(ar, param);
            if (ZQI_TextureSRC* source = param.value.Get()) SaveToBytes(*source->Clone());
            param.Advance(0.1f);
            break;
        }
        case 3: {
            DS_NamedFileLinkData list;
            ReadNamedFileLinkData(ar, list);
            break;
        }
        default: {
            std::vector<float> times;
            std::vector<ResourceFileRecord> records;
            ReadStoredTextureSet(body, times, records);
            break;
        }
        }
    } catch (const DS_Error&) {
    }
    return 0;
}
