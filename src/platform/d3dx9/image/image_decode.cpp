/*
 * Picks a file reader from the first signature that matches, then reads the header or decodes
 * through that reader alone. The order of the table matters, because Targa accepts any bytes.
 */
#include "platform/d3dx9/image/image_decode.h"

#include "platform/d3dx9/image/bmp_reader.h"
#include "platform/d3dx9/image/dds_reader.h"
#include "platform/d3dx9/image/jpeg_reader.h"
#include "platform/d3dx9/image/png_reader.h"
#include "platform/d3dx9/image/tga_reader.h"

namespace d3dx_image {
namespace {

// Because it accepts any bytes, the Targa entry must stay last; whatever the earlier signatures
// reject is read as Targa.
bool AnyBytes(const std::uint8_t*, std::size_t) { return true; }

// Each file kind by its signature; Targa has none and comes last, its header the test.
struct Reader {
    bool (*claims)(const std::uint8_t*, std::size_t);
    bool (*readInfo)(const std::uint8_t*, std::size_t, ImageInfo&);
    bool (*decode)(const std::uint8_t*, std::size_t, ImageInfo&, Bitmap&);
};
// The first entry that claims the bytes is final: if its reader fails, no later reader is tried. A
// file starting with "DDS " that fails ReadDdsInfo is therefore never read as Targa.
constexpr Reader kReaders[] = {
    {IsDds, ReadDdsInfo, DecodeDds}, {IsPng, ReadPngInfo, DecodePng},   {IsJpeg, ReadJpegInfo, DecodeJpeg},
    {IsBmp, ReadBmpInfo, DecodeBmp}, {AnyBytes, ReadTgaInfo, DecodeTga},
};

const Reader* ReaderFor(const std::uint8_t* data, std::size_t size)
{
    // Null or empty input fails before any reader is asked.
    if (!data || size == 0) return nullptr;
    for (const Reader& r : kReaders) {
        if (r.claims(data, size)) return &r;
    }
    return nullptr;
}

}  // namespace

bool ReadImageInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    const Reader* reader = ReaderFor(data, size);
    return reader && reader->readInfo(data, size, info);
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    const Reader* reader = ReaderFor(data, size);
    return reader && reader->decode(data, size, info, out);
}

}  // namespace d3dx_image
