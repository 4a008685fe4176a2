/*
 * Reads Targa pictures. ReadLayout parses and checks the 18-byte header, then finds where the
 * colour map and the pixel data start, and InfoOf turns that layout into the reported format.
 * DecodeTga walks the pixel stream in file order and expands run-length packets. PixelSource turns
 * each stored pixel into B, G, R, A, building the colour map once before any pixel is read. Both
 * public calls parse the layout afresh, so neither needs the other to run first.
 */
#include "platform/d3dx9/image/tga_reader.h"

#include <algorithm>
#include <vector>

namespace d3dx_image {
namespace {

constexpr std::size_t kTgaHeaderBytes = 18;

namespace kind {
constexpr std::uint32_t ColourMapped = 1;
constexpr std::uint32_t TrueColour = 2;
constexpr std::uint32_t Grey = 3;
constexpr std::uint32_t RunLength = 8;  // added to the kinds above
}  // namespace kind

// One run-length packet repeats a pixel up to 128 times.
constexpr std::uint64_t kRlePixelsPerByte = 128;

// Header fields as ReadLayout decodes them; mapAt and pixelsAt are byte offsets into the file,
// pixelsAt lying past the ID field and any colour map.
struct Layout {
    std::uint32_t width = 0, height = 0;
    std::uint32_t kind = 0, bits = 0;
    bool runLength = false, topDown = false, rightToLeft = false;
    bool alphaBit = false;  // 16-bit pixels carry alpha in their top bit
    std::uint32_t mapFirst = 0, mapLength = 0, mapBits = 0;
    std::size_t mapAt = 0, pixelsAt = 0;
};

// Whole bytes per pixel: 15 and 16 bits give 2, 24 gives 3, 32 gives 4.
std::size_t BytesOf(std::uint32_t bits) { return (bits + 7) / 8; }

bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout& l)
{
    if (size < kTgaHeaderBytes) return false;
    const std::uint32_t mapType = data[1], type = data[2], descriptor = data[17];
    // The low three type bits are the kind and bit 3 marks run-length coding; any other set bit
    // fails at the check below (type 10 is run-length true-colour, type 18 is rejected).
    l.kind = type & 7;
    l.runLength = (type & kind::RunLength) != 0;
    l.mapFirst = ReadLe16(data + 3);
    l.mapLength = ReadLe16(data + 5);
    l.mapBits = data[7];
    l.width = ReadLe16(data + 12);
    l.height = ReadLe16(data + 14);
    l.bits = data[16];
    // Descriptor bit 5 means rows run top to bottom, bit 4 means columns run right to left, and
    // the low four bits count alpha bits, which matter here only for 16-bit pixels.
    l.topDown = (descriptor & 0x20) != 0;
    l.rightToLeft = (descriptor & 0x10) != 0;
    l.alphaBit = l.bits == 16 && (descriptor & 0x0F) != 0;
    // Rejects map types above 1, stray type bits, and a descriptor with either of its top two bits
    // set.
    if (mapType > 1 || (type & ~std::uint32_t(kind::RunLength)) != l.kind || (descriptor & 0xC0) != 0) return false;
    auto oneOf = [](std::uint32_t v, std::initializer_list<std::uint32_t> set) {
        return std::find(set.begin(), set.end(), v) != set.end();
    };
    switch (l.kind) {
    case kind::ColourMapped:
        // Colour-mapped pictures need a present, non-empty map and 8-bit indices.
        if (mapType != 1 || l.bits != 8 || l.mapLength == 0) return false;
        break;
    case kind::TrueColour:
        if (!oneOf(l.bits, {15, 16, 24, 32})) return false;
        break;
    case kind::Grey:
        if (!oneOf(l.bits, {8, 16})) return false;
        break;
    default: return false;
    }
    // Whenever a map is present its entry depth is checked, even in a true-colour picture whose
    // map is only skipped over.
    if (mapType == 1 && !oneOf(l.mapBits, {15, 16, 24, 32})) return false;
    if (l.width == 0 || l.height == 0) return false;
    // data[0] is the length of the ID field that follows the header.
    l.mapAt = kTgaHeaderBytes + data[0];
    // For example, a 0-byte ID and 256 entries of 24 bits put the pixels at 18 + 768 = 786.
    l.pixelsAt = l.mapAt + (mapType == 1 ? l.mapLength * BytesOf(l.mapBits) : 0);
    if (l.pixelsAt > size) return false;
    const std::uint64_t stored = size - l.pixelsAt;
    // Run-length data has no exact size, so the claimed pixel count is checked against the stored
    // bytes at 128 pixels per byte, and at least one byte must remain.
    if (l.runLength) return stored > 0 && ClaimedSizeFits(l.width, l.height, stored, kRlePixelsPerByte);
    const std::uint64_t pixels = std::uint64_t(l.width) * l.height;
    // Stored pixels must all be present: 100 by 100 at 24 bits needs 30000 bytes after pixelsAt.
    // Both dimensions come from 16-bit fields, so the 64-bit products cannot overflow.
    return pixels <= kMaxImagePixels && pixels * BytesOf(l.bits) <= stored;
}

ImageInfo InfoOf(const Layout& l)
{
    ImageInfo info;
    info.width = l.width;
    info.height = l.height;
    // The reported format follows the kind and depth alone: every 16-bit true-colour picture
    // reports A1R5G5B5 whatever its alpha bits say, and grey reports L8 at both depths.
    info.format = l.kind == kind::ColourMapped ? fmt::P8
                  : l.kind == kind::Grey       ? fmt::L8
                  : l.bits == 32               ? fmt::A8R8G8B8
                  : l.bits == 24               ? fmt::R8G8B8
                  : l.bits == 16               ? fmt::A1R5G5B5
                                               : fmt::X1R5G5B5;
    info.fileFormat = iff::Tga;
    return info;
}

// Widens 5 bits to 8 by copying the top bits into the low ones: 31 gives 255, 16 gives 132, 0
// gives 0.
std::uint8_t Expand5(std::uint32_t v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }

// One stored true-colour or grey pixel of `bits` bits as B, G, R, A.
void ToBgra(const std::uint8_t* p, std::uint32_t bits, bool grey, bool alphaBit, std::uint8_t* bgra)
{
    // A 16-bit grey pixel holds grey in its first byte and alpha in its second.
    if (grey) {
        bgra[0] = bgra[1] = bgra[2] = p[0];
        bgra[3] = bits == 16 ? p[1] : 255;
    } else if (bits <= 16) {
        const std::uint32_t v = ReadLe16(p);
        bgra[0] = Expand5(v & 31);
        bgra[1] = Expand5((v >> 5) & 31);
        bgra[2] = Expand5((v >> 10) & 31);
        bgra[3] = !alphaBit || (v & 0x8000) ? 255 : 0;
    } else {
        // The 24- and 32-bit byte order already matches B, G, R, A.
        bgra[0] = p[0], bgra[1] = p[1], bgra[2] = p[2];
        bgra[3] = bits == 32 ? p[3] : 255;
    }
}

// Turns stored pixels into B, G, R, A: colour-mapped ones through the map (indices outside
// it are opaque black), the others directly.
class PixelSource {
public:
    // Map entries are widened to 4 bytes each once here, so Convert only has to copy them.
    PixelSource(const std::uint8_t* data, const Layout& l) : layout_(l)
    {
        if (l.kind != kind::ColourMapped) return;
        map_.assign(std::size_t(l.mapLength) * 4, 0);
        for (std::size_t i = 0; i < l.mapLength; ++i)
            ToBgra(data + l.mapAt + i * BytesOf(l.mapBits), l.mapBits, false, false, &map_[i * 4]);
    }
    void Convert(const std::uint8_t* p, std::uint8_t* bgra) const
    {
        if (layout_.kind != kind::ColourMapped) {
            ToBgra(p, layout_.bits, layout_.kind == kind::Grey, layout_.alphaBit, bgra);
            return;
        }
        // The index is made relative to mapFirst, clamped at 0 so the unsigned subtraction cannot
        // wrap; `inside` re-tests p[0] >= mapFirst because a clamped 0 would otherwise pass. With
        // mapFirst 16 and 240 entries, index 10 gives black and index 20 gives entry 4.
        const std::uint32_t i = p[0] - std::min<std::uint32_t>(p[0], layout_.mapFirst);
        const bool inside = p[0] >= layout_.mapFirst && i < layout_.mapLength;
        static constexpr std::uint8_t kBlack[4] = {0, 0, 0, 255};
        std::copy_n(inside ? &map_[std::size_t(i) * 4] : kBlack, 4, bgra);
    }

private:
    // Held by reference: the Layout must outlive this object, as it does in DecodeTga where both
    // are locals.
    const Layout& layout_;
    std::vector<std::uint8_t> map_;
};

}  // namespace

bool ReadTgaInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    Layout l;
    if (!ReadLayout(data, size, l)) return false;
    info = InfoOf(l);
    return true;
}

// Pixels come in file order; each lands where the origin bits put it. Run-length packets
// may run across rows; a stream that ends before the last pixel is cut short.
bool DecodeTga(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    Layout l;
    if (!ReadLayout(data, size, l)) return false;
    const PixelSource source(data, l);
    const std::size_t pixelBytes = BytesOf(l.bits), count = std::size_t(l.width) * l.height;
    Bitmap result(l.width, l.height);
    // Maps pixel n in file order to its place in the bitmap. With width 4 and height 3 stored
    // bottom-up, n = 1 is row 0, column 1, and lands in bitmap row 2.
    auto target = [&](std::size_t n) {
        const std::uint32_t row = static_cast<std::uint32_t>(n / l.width), column = static_cast<std::uint32_t>(n % l.width);
        return result.Row(l.topDown ? row : l.height - 1 - row) + 4 * std::size_t(l.rightToLeft ? l.width - 1 - column : column);
    };
    std::size_t p = l.pixelsAt, n = 0;
    while (n < count) {
        // Without run-length coding each pass reads one literal pixel. A packet byte's top bit
        // selects repeat or literal and its low seven bits hold the count less one: 0x83 repeats
        // the next pixel 4 times, 0x03 reads 4 literal pixels.
        std::size_t repeat = 1, literal = 1;
        if (l.runLength) {
            if (p >= size) return false;
            const std::uint32_t packet = data[p++];
            (packet & 0x80 ? repeat : literal) = (packet & 0x7F) + 1;
        }
        // A repeat packet still reads its one stored pixel through this path, so its bytes are
        // checked here as well.
        if (literal * pixelBytes > size - p) return false;
        // The n < count test stops a packet that reaches past the last pixel.
        for (std::size_t i = 0; i < literal && n < count; ++i, ++n) source.Convert(data + p + i * pixelBytes, target(n));
        if (repeat > 1) {
            // Repeats copy the pixel just converted; n is at least 1 here because the literal loop
            // always converts one pixel first.
            const std::uint8_t* first = target(n - 1);
            for (std::size_t i = 1; i < repeat && n < count; ++i, ++n) std::copy_n(first, 4, target(n));
        }
        // Advances past all the packet's stored bytes, even when the packet was cut at the last
        // pixel.
        p += literal * pixelBytes;
    }
    // info and out are written only after the whole stream decodes.
    info = InfoOf(l);
    out = std::move(result);
    return true;
}

}  // namespace d3dx_image
