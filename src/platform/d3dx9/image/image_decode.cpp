#include "platform/d3dx9/image/image_decode.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/d3dx9/image/dds_reader.h"

#define STBI_NO_STDIO
#include <stb_image.h>

namespace d3dx_image {
namespace {


bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n)
{
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// What a file's own header says beyond its size: the pixel format D3DX reports and how
// many pixels one stored byte can stand for at most (compression ratio bound), so a
// claimed size can be checked before decoding.
struct Header {
    std::uint32_t fileFormat = iff::Bmp;
    std::uint32_t format = fmt::Unknown;
    std::uint64_t pixelsPerByte = 1;
};

// Deflate expands one byte into at most 1032; each row also spends a filter byte.
Header PngHeader(const std::uint8_t* data, std::size_t size)
{
    Header h;
    h.fileFormat = iff::Png;
    if (size < 26) return h;
    std::uint32_t depth = data[24], colour = data[25];
    std::uint32_t channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    bool wide = depth == 16;
    switch (colour) {
    case 0: h.format = wide ? fmt::L16 : fmt::L8; break;
    case 2: h.format = wide ? fmt::A16B16G16R16 : fmt::X8R8G8B8; break;
    case 3: h.format = fmt::P8; break;
    case 4: h.format = wide ? fmt::A16B16G16R16 : fmt::A8L8; break;
    case 6: h.format = wide ? fmt::A16B16G16R16 : fmt::A8R8G8B8; break;
    default: break;
    }
    std::uint64_t bitsPerPixel = std::max<std::uint64_t>(1, std::uint64_t(depth) * channels);
    h.pixelsPerByte = 1032 * 8 / bitsPerPixel + 1;
    return h;
}

Header BmpHeader(const std::uint8_t* data, std::size_t size)
{
    Header h;
    h.fileFormat = iff::Bmp;
    h.pixelsPerByte = 8;  // 1-bit rows; stb reads no run-length BMPs
    if (size < 30) return h;
    std::uint32_t bits = ReadLe16(data + 28);
    h.format = bits == 32 ? fmt::X8R8G8B8 : bits == 24 ? fmt::R8G8B8 : bits == 16 ? fmt::X1R5G5B5 : fmt::P8;
    return h;
}

Header TgaHeader(const std::uint8_t* data, std::size_t size)
{
    Header h;
    h.fileFormat = iff::Tga;
    h.pixelsPerByte = 128;  // one run-length packet repeats a pixel up to 128 times
    if (size < 18) return h;
    std::uint32_t type = data[2] & 7, bits = data[16];
    if (type == 1) h.format = fmt::P8;
    else if (type == 3) h.format = fmt::L8;
    else h.format = bits == 32 ? fmt::A8R8G8B8 : bits == 24 ? fmt::R8G8B8 : bits == 16 ? fmt::A1R5G5B5 : fmt::X1R5G5B5;
    return h;
}

void ClassifyStb(const std::uint8_t* data, std::size_t size, Header& h)
{
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8)) {
        h = PngHeader(data, size);
    } else if (data[0] == 0xFF) {  // the decoder skips fill bytes before the start marker
        h.fileFormat = iff::Jpg;
        h.pixelsPerByte = 1024;  // a DC-only progressive scan can spend one bit on 64 pixels
    } else if (StartsWith(data, size, "BM", 2)) {
        h = BmpHeader(data, size);
    } else if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
        h.fileFormat = iff::Gif;
        h.format = fmt::P8;
        h.pixelsPerByte = 4096;  // a full LZW table emits up to 4096 pixels a code
    } else {
        h = TgaHeader(data, size);  // TGA has no signature; stb's own test decides
    }
}

// Refuses Huffman tables that declare more than 256 codes: the decoder's code tables hold
// no more. Every FF C4 pair is checked, wherever it stands, so no table the decoder could
// reach is missed however it resynchronises after damaged data.
// A scan may only use Huffman tables defined before it: the decoder reads undefined ones
// as they happen to lie in memory.
bool JpegTablesFit(const std::uint8_t* data, std::size_t size)
{
    bool defined[2][4] = {};  // [DC, AC][table id]
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (data[at] != 0xFF || (data[at + 1] != 0xC4 && data[at + 1] != 0xDA)) continue;
        if (at + 4 > size) break;
        std::size_t length = (std::size_t(data[at + 2]) << 8) | data[at + 3];
        if (data[at + 1] == 0xDA) {
            std::size_t count = at + 4 < size ? data[at + 4] : 0;
            std::size_t spectral = at + 5 + 2 * count;
            if (spectral + 1 >= size) continue;
            const bool usesDc = data[spectral] == 0, usesAc = data[spectral + 1] > 0;
            for (std::size_t c = 0; c < count; ++c) {
                std::uint8_t tables = data[at + 6 + 2 * c];
                if (usesDc && !defined[0][(tables >> 4) & 3]) return false;
                if (usesAc && !defined[1][tables & 3]) return false;
            }
            continue;
        }
        // A table cut off by the end of the data still counts what is there: the decoder
        // reads on, with zeros past the end.
        std::size_t p = at + 4, end = std::min(size, at + 2 + length);
        while (p < end) {
            if (data[p] >> 4 <= 1) defined[data[p] >> 4][data[p] & 3] = true;
            std::size_t codes = 0;
            for (std::size_t i = p + 1; i <= p + 16 && i < size; ++i) codes += data[i];
            if (codes > 256) return false;
            p += 17 + codes;
        }
    }
    return true;
}

// Every chunk up to the end marker must lie inside the data: the decoder sizes its buffer
// for compressed data by the lengths chunks claim.
bool PngChunksFit(const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 8;
    while (at + 8 <= size) {
        std::uint64_t length = (std::uint64_t(data[at]) << 24) | (std::uint64_t(data[at + 1]) << 16) |
                               (std::uint64_t(data[at + 2]) << 8) | data[at + 3];
        if (length + 12 > size - at) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += static_cast<std::size_t>(length) + 12;
    }
    return false;
}

bool ReadStbInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    if (size > std::size_t(INT_MAX)) return false;
    Header h;
    ClassifyStb(data, size, h);
    if (h.fileFormat == iff::Jpg && !JpegTablesFit(data, size)) return false;
    if (h.fileFormat == iff::Png && !PngChunksFit(data, size)) return false;
    int w = 0, hgt = 0, comp = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &hgt, &comp)) return false;
    if (w <= 0 || hgt <= 0 || std::uint32_t(w) > kMaxImageSide || std::uint32_t(hgt) > kMaxImageSide) return false;
    if (h.fileFormat == iff::Jpg) h.format = comp == 1 ? fmt::L8 : fmt::X8R8G8B8;
    if (h.format == fmt::Unknown) h.format = comp == 4 || comp == 2 ? fmt::A8R8G8B8 : fmt::X8R8G8B8;
    if (std::uint64_t(w) * std::uint64_t(hgt) > (std::uint64_t(size) + 64) * h.pixelsPerByte) return false;
    ImageInfo result;
    result.width = static_cast<std::uint32_t>(w);
    result.height = static_cast<std::uint32_t>(hgt);
    result.format = h.format;
    result.fileFormat = h.fileFormat;
    info = result;
    return true;
}

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

}  // namespace

bool ReadImageInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    if (!data || size == 0) return false;
    if (IsDds(data, size)) return ReadDdsInfo(data, size, info);
    return ReadStbInfo(data, size, info);
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    if (!data || size == 0) return false;
    if (IsDds(data, size)) return DecodeDds(data, size, info, out);
    ImageInfo header;
    if (!ReadStbInfo(data, size, header)) return false;
    int w = 0, h = 0, comp = 0;
    std::unique_ptr<unsigned char, StbFree> rgba(stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4));
    if (!rgba || std::uint32_t(w) != header.width || std::uint32_t(h) != header.height) return false;
    Bitmap result(header.width, header.height);
    const unsigned char* s = rgba.get();
    std::uint8_t* d = result.pixels.data();
    for (std::size_t i = 0, n = std::size_t(w) * std::size_t(h); i < n; ++i, s += 4, d += 4) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        d[3] = s[3];
    }
    info = header;
    out = std::move(result);
    return true;
}

}  // namespace d3dx_image
