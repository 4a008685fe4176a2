#include "platform/d3dx9/image/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <vector>

namespace d3dx_image {
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;

namespace compression {
constexpr std::uint32_t Rgb = 0;
constexpr std::uint32_t Rle8 = 1;
constexpr std::uint32_t Rle4 = 2;
constexpr std::uint32_t BitFields = 3;
constexpr std::uint32_t AlphaBitFields = 6;
}  // namespace compression

// One run-length packet of two bytes repeats a pixel up to 255 times.
constexpr std::uint64_t kRlePixelsPerByte = 128;

// A channel stored under a bit mask: where its bits start and how many there are.
struct Channel {
    std::uint32_t mask = 0, shift = 0, width = 0;
};

Channel ChannelOf(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask == 0) return c;
    c.shift = static_cast<std::uint32_t>(std::countr_zero(mask));
    c.width = 32 - static_cast<std::uint32_t>(std::countl_zero(mask >> c.shift));
    return c;
}

// The channel's value scaled to 0..255; `absent` when the file has no such channel.
std::uint8_t Extract(const Channel& c, std::uint32_t pixel, std::uint8_t absent)
{
    if (c.width == 0) return absent;
    const std::uint64_t v = (pixel & c.mask) >> c.shift, max = (std::uint64_t(1) << c.width) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}

using Palette = std::array<std::array<std::uint8_t, 4>, 256>;

struct Layout {
    std::uint32_t width = 0, height = 0;
    bool topDown = false;
    std::uint32_t bits = 0, compression = compression::Rgb;
    Channel channels[4];  // red, green, blue, alpha of 16 and 32-bit pixels
    std::size_t paletteAt = 0, paletteCount = 0, paletteEntryBytes = 4;
    std::size_t pixelsAt = 0;
    std::uint64_t stride = 0;  // bytes of one stored row, padded to four
};

bool ReadMasks(const std::uint8_t* p, std::size_t count, Layout& l)
{
    for (std::size_t i = 0; i < count; ++i) l.channels[i] = ChannelOf(ReadLe32(p + 4 * i));
    return l.channels[0].width && l.channels[1].width && l.channels[2].width;
}

bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout& l)
{
    if (!IsBmp(data, size) || size < kFileHeaderBytes + 4) return false;
    const std::uint32_t infoBytes = ReadLe32(data + kFileHeaderBytes);
    std::size_t after = kFileHeaderBytes + infoBytes;  // where masks or palette may follow
    if (infoBytes == kCoreHeaderBytes) {
        if (size < after) return false;
        l.width = ReadLe16(data + 18);
        l.height = ReadLe16(data + 20);
        l.bits = ReadLe16(data + 24);
        l.paletteEntryBytes = 3;
    } else {
        constexpr std::uint32_t kKnown[] = {40, 52, 56, 108, 124};
        if (std::find(std::begin(kKnown), std::end(kKnown), infoBytes) == std::end(kKnown) || size < after)
            return false;
        const auto width = static_cast<std::int32_t>(ReadLe32(data + 18));
        const auto height = static_cast<std::int32_t>(ReadLe32(data + 22));
        if (width <= 0 || height == 0 || height == INT32_MIN) return false;
        l.width = static_cast<std::uint32_t>(width);
        l.topDown = height < 0;
        l.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
        l.bits = ReadLe16(data + 28);
        l.compression = ReadLe32(data + 30);
        l.paletteCount = ReadLe32(data + 46);
        if (l.compression == compression::BitFields || l.compression == compression::AlphaBitFields) {
            if (l.bits != 16 && l.bits != 32) return false;
            // The masks follow a 40-byte header and are part of the longer ones.
            const std::size_t count = l.compression == compression::AlphaBitFields || infoBytes >= 56 ? 4 : 3;
            const std::size_t masksAt = kFileHeaderBytes + 40;
            if (infoBytes == 40) after += 4 * count;
            if (size < masksAt + 4 * count || !ReadMasks(data + masksAt, count, l)) return false;
        } else if (l.compression == compression::Rle8) {
            if (l.bits != 8 || l.topDown) return false;
        } else if (l.compression == compression::Rle4) {
            if (l.bits != 4 || l.topDown) return false;
        } else if (l.compression != compression::Rgb) {
            return false;
        }
    }
    if (l.compression == compression::Rgb) {
        if (l.bits == 16) l.channels[0] = ChannelOf(0x7C00), l.channels[1] = ChannelOf(0x3E0), l.channels[2] = ChannelOf(0x1F);
        if (l.bits == 32) l.channels[0] = ChannelOf(0xFF0000), l.channels[1] = ChannelOf(0xFF00), l.channels[2] = ChannelOf(0xFF);
    }
    if (l.bits != 1 && l.bits != 4 && l.bits != 8 && l.bits != 16 && l.bits != 24 && l.bits != 32) return false;
    if (l.width == 0 || l.height == 0) return false;

    l.pixelsAt = ReadLe32(data + 10);
    if (l.bits <= 8) {
        const std::size_t full = std::size_t(1) << l.bits;
        if (l.paletteCount == 0) l.paletteCount = full;
        if (l.paletteCount > full) return false;
        l.paletteAt = after;
        after += l.paletteCount * l.paletteEntryBytes;
    } else {
        l.paletteCount = 0;  // a colour table beside direct pixels is only a hint
    }
    // The pixels start after the headers, the masks and the palette, and within the file.
    if (l.pixelsAt < after || l.pixelsAt > size) return false;
    l.stride = (std::uint64_t(l.width) * l.bits + 31) / 32 * 4;
    const std::uint64_t stored = size - l.pixelsAt;
    if (l.compression == compression::Rle8 || l.compression == compression::Rle4)
        return ClaimedSizeFits(l.width, l.height, stored, kRlePixelsPerByte);
    return ClaimedSizeAllowed(l.width, l.height) && l.stride * l.height <= stored;
}

ImageInfo InfoOf(const Layout& l)
{
    ImageInfo info;
    info.width = l.width;
    info.height = l.height;
    info.format = l.bits == 32 ? fmt::X8R8G8B8 : l.bits == 24 ? fmt::R8G8B8 : l.bits == 16 ? fmt::X1R5G5B5 : fmt::P8;
    info.fileFormat = iff::Bmp;
    return info;
}

Palette ReadPalette(const std::uint8_t* data, const Layout& l)
{
    Palette palette{};
    for (auto& entry : palette) entry = {0, 0, 0, 255};  // indices past the table are black
    for (std::size_t i = 0; i < l.paletteCount; ++i) {
        const std::uint8_t* p = data + l.paletteAt + i * l.paletteEntryBytes;
        palette[i] = {p[0], p[1], p[2], 255};
    }
    return palette;
}

// The row of the bitmap that stored row `row` (0 the first in the file) lands in.
std::uint8_t* TargetRow(Bitmap& out, const Layout& l, std::uint32_t row)
{
    return out.Row(l.topDown ? row : l.height - 1 - row);
}

void DecodeRows(const std::uint8_t* data, const Layout& l, const Palette& palette, Bitmap& out)
{
    const bool alpha = l.channels[3].width != 0;
    for (std::uint32_t row = 0; row < l.height; ++row) {
        const std::uint8_t* src = data + l.pixelsAt + row * l.stride;
        std::uint8_t* dst = TargetRow(out, l, row);
        for (std::uint32_t x = 0; x < l.width; ++x, dst += 4) {
            if (l.bits <= 8) {
                const std::uint32_t bit = x * l.bits;
                const std::uint32_t index = (src[bit / 8] >> (8 - l.bits - bit % 8)) & ((1u << l.bits) - 1);
                std::copy_n(palette[index].data(), 4, dst);
            } else if (l.bits == 24) {
                dst[0] = src[3 * x], dst[1] = src[3 * x + 1], dst[2] = src[3 * x + 2], dst[3] = 255;
            } else {
                const std::uint32_t pixel = l.bits == 16 ? ReadLe16(src + 2 * x) : ReadLe32(src + 4 * x);
                dst[0] = Extract(l.channels[2], pixel, 0);
                dst[1] = Extract(l.channels[1], pixel, 0);
                dst[2] = Extract(l.channels[0], pixel, 0);
                dst[3] = alpha ? Extract(l.channels[3], pixel, 255) : 255;
            }
        }
    }
}

// Run-length rows: a count and a value repeat the value (for 4-bit pixels, the pair of
// nibbles alternately); a zero count escapes to end of row (0), end of picture (1), a jump
// (2) or a run of literal pixels padded to a whole word. Pixels never written keep
// palette entry 0. The end-of-picture mark must come: a stream without it is cut short.
bool DecodeRle(const std::uint8_t* data, std::size_t size, const Layout& l, const Palette& palette, Bitmap& out)
{
    const bool four = l.compression == compression::Rle4;
    std::vector<std::uint8_t> indices(std::size_t(l.width) * l.height, 0);
    std::uint64_t x = 0, row = 0;
    auto put = [&](std::uint32_t index) {
        if (x < l.width && row < l.height) indices[row * l.width + x] = static_cast<std::uint8_t>(index);
        ++x;
    };
    std::size_t p = l.pixelsAt;
    while (p + 2 <= size) {
        const std::uint32_t count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            for (std::uint32_t i = 0; i < count; ++i) put(four ? (i % 2 ? value & 15 : value >> 4) : value);
        } else if (value == 0) {
            x = 0, ++row;
        } else if (value == 1) {
            for (std::uint32_t r = 0; r < l.height; ++r) {
                std::uint8_t* dst = TargetRow(out, l, r);
                for (std::uint32_t c = 0; c < l.width; ++c) std::copy_n(palette[indices[std::size_t(r) * l.width + c]].data(), 4, dst + 4 * c);
            }
            return true;
        } else if (value == 2) {
            if (p + 2 > size) return false;
            x += data[p], row += data[p + 1];
            p += 2;
        } else {
            const std::size_t bytes = four ? (value + 1) / 2 : value, padded = bytes + (bytes & 1);
            if (padded > size - p) return false;
            for (std::uint32_t i = 0; i < value; ++i)
                put(four ? (i % 2 ? data[p + i / 2] & 15 : data[p + i / 2] >> 4) : data[p + i]);
            p += padded;
        }
    }
    return false;
}

}  // namespace

bool IsBmp(const std::uint8_t* data, std::size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

bool ReadBmpInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    Layout l;
    if (!ReadLayout(data, size, l)) return false;
    info = InfoOf(l);
    return true;
}

bool DecodeBmp(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    Layout l;
    if (!ReadLayout(data, size, l)) return false;
    const Palette palette = ReadPalette(data, l);
    Bitmap result(l.width, l.height);
    if (l.compression == compression::Rle8 || l.compression == compression::Rle4) {
        if (!DecodeRle(data, size, l, palette, result)) return false;
    } else {
        DecodeRows(data, l, palette, result);
    }
    info = InfoOf(l);
    out = std::move(result);
    return true;
}

}  // namespace d3dx_image
