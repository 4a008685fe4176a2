#include "platform/d3dx9/image/png_reader.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace d3dx_image {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Frees what libpng holds for the image however the read ends.
struct ImageReader {
    png_image image;
    ImageReader()
    {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageReader() { png_image_free(&image); }
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;
};

// Calls visit(offset, length) for each chunk before the end chunk. False unless every chunk
// up to the end chunk lies inside the bytes: a file cut short fails even where the decoder
// would stop reading before the cut.
template <typename Visit>
bool ForEachChunk(const std::uint8_t* data, std::size_t size, Visit visit)
{
    std::size_t at = sizeof kSignature;
    while (size - at >= 12) {
        const std::uint64_t length = (std::uint64_t(data[at]) << 24) | (std::uint64_t(data[at + 1]) << 16) |
                                     (std::uint64_t(data[at + 2]) << 8) | data[at + 3];
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        visit(at, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length) + 12;
    }
    return false;
}

// Samples are taken as stored, as the texture loader always took them: the decoder would
// re-encode them by a gAMA chunk's exponent, so in a copy of the file each gAMA chunk is
// renamed to a private chunk the decoder skips (its CRC made right for the new name).
// Empty when the file has no gAMA chunk.
std::vector<std::uint8_t> WithoutGamma(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> copy;
    ForEachChunk(data, size, [&](std::size_t at, std::size_t length) {
        if (std::memcmp(data + at + 4, "gAMA", 4) != 0) return;
        if (copy.empty()) copy.assign(data, data + size);
        copy[at + 7] = 'a';
        const uLong crc = crc32(0, copy.data() + at + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) copy[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    });
    return copy;
}

// The format D3DX reports, from the header's bit depth and colour type (IHDR is the first
// chunk, its fields at fixed places), and the compression bound: deflate expands one byte
// into at most 1032, and each row also spends a filter byte.
bool ReadHeader(const std::uint8_t* data, std::size_t size, ImageReader& reader, ImageInfo& info)
{
    if (!IsPng(data, size) || size < 26 || !ForEachChunk(data, size, [](std::size_t, std::size_t) {})) return false;
    if (!png_image_begin_read_from_memory(&reader.image, data, size)) return false;
    const std::uint32_t depth = data[24], colour = data[25];
    const bool wide = depth == 16;
    std::uint32_t format = fmt::Unknown, channels = 1;
    switch (colour) {
    case 0: format = wide ? fmt::L16 : fmt::L8; break;
    case 2: format = wide ? fmt::A16B16G16R16 : fmt::X8R8G8B8, channels = 3; break;
    case 3: format = fmt::P8; break;
    case 4: format = wide ? fmt::A16B16G16R16 : fmt::A8L8, channels = 2; break;
    case 6: format = wide ? fmt::A16B16G16R16 : fmt::A8R8G8B8, channels = 4; break;
    default: return false;
    }
    const std::uint64_t pixelsPerByte = 1032 * 8 / std::max<std::uint64_t>(1, std::uint64_t(depth) * channels) + 1;
    if (!ClaimedSizeFits(reader.image.width, reader.image.height, size, pixelsPerByte)) return false;
    ImageInfo result;
    result.width = reader.image.width;
    result.height = reader.image.height;
    result.format = format;
    result.fileFormat = iff::Png;
    info = result;
    return true;
}

}  // namespace

bool IsPng(const std::uint8_t* data, std::size_t size)
{
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool ReadPngInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    ImageReader reader;
    return ReadHeader(data, size, reader, info);
}

bool DecodePng(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    const std::vector<std::uint8_t> plain = WithoutGamma(data, size);
    if (!plain.empty()) data = plain.data();
    ImageReader reader;
    ImageInfo header;
    if (!ReadHeader(data, size, reader, header)) return false;
    Bitmap result(header.width, header.height);
    reader.image.format = PNG_FORMAT_BGRA;
    // Samples are taken as stored: 16-bit ones are scaled to 8 bits, not treated as linear
    // light and gamma-encoded.
    reader.image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (!png_image_finish_read(&reader.image, nullptr, result.pixels.data(), static_cast<png_int_32>(header.width * 4),
                               nullptr))
        return false;
    info = header;
    out = std::move(result);
    return true;
}

}  // namespace d3dx_image
