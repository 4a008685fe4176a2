/*
 * Converts pixel rows between stored texture formats and rows of four-byte B, G, R, A pixels, and
 * gives the sizes those formats take. BytesPerPixel is the base of the rest: RowPitch, RowCount
 * and CanConvert read its answer, and a zero from it marks a format as unsupported. The 16-bit
 * packed formats are decoded from a table of bit widths, and the other formats are handled one
 * case at a time. ToBitmap and FromBitmap walk whole surfaces either row by row or in 4x4 DXT
 * blocks, and TextureFormatFor picks the format a texture is created in.
 */
#include "platform/d3dx9/image/pixel_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3dx9/image/dxt_blocks.h"

namespace d3dx_image {
namespace {

// Writes the low 16 bits of v, low byte first; any higher bits are dropped.
void PutLe16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Channel of `bits` bits scaled to 0..255 and back, rounding to nearest.
std::uint8_t Expand(std::uint32_t v, int bits)
{
    // Rounds to nearest by adding half of max before dividing: a 5-bit 16 gives (16*255 + 15) / 31
    // = 132, and 31 gives 255.
    std::uint32_t max = (1u << bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
}
std::uint32_t Reduce(std::uint8_t v, int bits)
{
    // The inverse of Expand, rounding the same way: 132 to 5 bits gives (132*31 + 127) / 255 = 16,
    // so values survive a round trip.
    std::uint32_t max = (1u << bits) - 1;
    return (std::uint32_t(v) * max + 127) / 255;
}

// An unsigned byte in [0, 1] as a signed value in [-1, 1] of the given magnitude, and back.
std::int32_t ToSigned(std::uint8_t v, std::int32_t maxMagnitude)
{
    // Byte 0 maps to -max, 255 to +max, and 128 to 0, since 0.0039 * 127 rounds to zero.
    float f = float(v) / 255.0f * 2.0f - 1.0f;
    return static_cast<std::int32_t>(std::lround(f * float(maxMagnitude)));
}
std::uint8_t FromSigned(std::int32_t v, std::int32_t maxMagnitude)
{
    // The clamp matters for -128 from an int8 (or -32768 from an int16), which is below -127;
    // those read as byte 0.
    float f = std::clamp(float(v) / float(maxMagnitude), -1.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround((f + 1.0f) * 0.5f * 255.0f));
}

std::uint8_t Luminance(const std::uint8_t* bgra)
{
    // The weights add up to 1, so the sum reaches 255 at most; the min only guards against float
    // rounding error.
    float l = 0.2125f * bgra[2] + 0.7154f * bgra[1] + 0.0721f * bgra[0];
    return static_cast<std::uint8_t>(std::lround(std::min(l, 255.0f)));
}

// 16-bit packed formats: bit widths of A, R, G, B (A 0 = no alpha; alpha reads as opaque).
struct Packed16 {
    std::uint32_t format;
    int a, r, g, b;
};
// Fields are packed with blue in the lowest bits, then green, red and alpha, so each shift is the
// sum of the widths below it.
constexpr Packed16 kPacked16[] = {
    {fmt::R5G6B5, 0, 5, 6, 5},   {fmt::X1R5G5B5, 0, 5, 5, 5}, {fmt::A1R5G5B5, 1, 5, 5, 5},
    {fmt::A4R4G4B4, 4, 4, 4, 4}, {fmt::X4R4G4B4, 0, 4, 4, 4},
};

const Packed16* FindPacked16(std::uint32_t format)
{
    for (const auto& p : kPacked16) {
        if (p.format == format) return &p;
    }
    return nullptr;
}

void Set(std::uint8_t* px, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a)
{
    px[0] = b;
    px[1] = g;
    px[2] = r;
    px[3] = a;
}

}  // namespace

std::uint32_t BytesPerPixel(std::uint32_t format)
{
    // For DXT formats the answer is the bytes in one 4x4 block, not in one pixel. An unknown
    // format gives 0.
    switch (format) {
    case fmt::A8R8G8B8: case fmt::X8R8G8B8: case fmt::A8B8G8R8: case fmt::X8B8G8R8: case fmt::V16U16:
        return 4;
    case fmt::R8G8B8:
        return 3;
    case fmt::R5G6B5: case fmt::X1R5G5B5: case fmt::A1R5G5B5: case fmt::A4R4G4B4: case fmt::X4R4G4B4:
    case fmt::A8L8: case fmt::V8U8: case fmt::L16:
        return 2;
    case fmt::A8: case fmt::L8: case fmt::P8:
        return 1;
    case fmt::A16B16G16R16:
        return 8;
    case fmt::DXT1:
        return 8;
    case fmt::DXT2: case fmt::DXT3: case fmt::DXT4: case fmt::DXT5:
        return 16;
    default:
        return 0;
    }
}

bool IsBlockCompressed(std::uint32_t format)
{
    return format == fmt::DXT1 || format == fmt::DXT2 || format == fmt::DXT3 || format == fmt::DXT4 ||
           format == fmt::DXT5;
}

std::uint64_t RowPitch(std::uint32_t format, std::uint32_t width)
{
    // Counts whole blocks across: a DXT1 row 10 pixels wide holds 3 blocks, 24 bytes.
    if (IsBlockCompressed(format)) return std::uint64_t((width + 3) / 4) * BytesPerPixel(format);
    return std::uint64_t(width) * BytesPerPixel(format);
}

std::uint32_t RowCount(std::uint32_t format, std::uint32_t height)
{
    // For block formats a row is a row of blocks, so 10 pixel rows become 3.
    return IsBlockCompressed(format) ? (height + 3) / 4 : height;
}

bool CanConvert(std::uint32_t format)
{
    // P8 is refused because no palette is available here, and block formats go through the block
    // path of ToBitmap and FromBitmap instead.
    return BytesPerPixel(format) != 0 && format != fmt::P8 && !IsBlockCompressed(format);
}

bool RowToBgra(const std::uint8_t* src, std::uint32_t format, std::uint32_t width, std::uint8_t* bgra)
{
    if (!CanConvert(format)) return false;
    const std::uint32_t bpp = BytesPerPixel(format);
    const Packed16* packed = FindPacked16(format);
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* s = src + std::size_t(x) * bpp;
        std::uint8_t* d = bgra + std::size_t(x) * 4;
        if (packed) {
            std::uint32_t v = ReadLe16(s);
            auto field = [v](int shift, int bits) { return Expand((v >> shift) & ((1u << bits) - 1), bits); };
            // For R5G6B5 this gives green at bit 5 and red at bit 11; alpha would start at 16, but
            // that format has no alpha.
            int gShift = packed->b, rShift = gShift + packed->g, aShift = rShift + packed->r;
            Set(d, field(0, packed->b), field(gShift, packed->g), field(rShift, packed->r),
                packed->a ? field(aShift, packed->a) : 255);
            continue;
        }
        switch (format) {
        case fmt::A8R8G8B8: Set(d, s[0], s[1], s[2], s[3]); break;
        case fmt::X8R8G8B8: Set(d, s[0], s[1], s[2], 255); break;
        case fmt::A8B8G8R8: Set(d, s[2], s[1], s[0], s[3]); break;
        case fmt::X8B8G8R8: Set(d, s[2], s[1], s[0], 255); break;
        case fmt::R8G8B8: Set(d, s[0], s[1], s[2], 255); break;
        case fmt::A8: Set(d, 0, 0, 0, s[0]); break;
        case fmt::L8: Set(d, s[0], s[0], s[0], 255); break;
        case fmt::A8L8: Set(d, s[0], s[0], s[0], s[1]); break;
        // Keeps only the high byte of the little-endian 16-bit value, truncating rather than
        // rounding.
        case fmt::L16: { std::uint8_t l = s[1]; Set(d, l, l, l, 255); break; }
        // Each 16-bit channel's high byte sits at the odd offset; in memory R comes first, then G,
        // B and A.
        case fmt::A16B16G16R16: Set(d, s[5], s[3], s[1], s[7]); break;
        // U goes to red and V to green, both as unsigned (n + 1) / 2, and blue is set to full.
        case fmt::V8U8:
            Set(d, 255, FromSigned(static_cast<std::int8_t>(s[1]), 127), FromSigned(static_cast<std::int8_t>(s[0]), 127), 255);
            break;
        case fmt::V16U16:
            Set(d, 255, FromSigned(static_cast<std::int16_t>(ReadLe16(s + 2)), 32767),
                FromSigned(static_cast<std::int16_t>(ReadLe16(s)), 32767), 255);
            break;
        default: return false;
        }
    }
    return true;
}

bool RowFromBgra(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t format, std::uint8_t* dst)
{
    if (!CanConvert(format)) return false;
    const std::uint32_t bpp = BytesPerPixel(format);
    const Packed16* packed = FindPacked16(format);
    for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint8_t* s = bgra + std::size_t(x) * 4;
        std::uint8_t* d = dst + std::size_t(x) * bpp;
        if (packed) {
            int gShift = packed->b, rShift = gShift + packed->g, aShift = rShift + packed->r;
            std::uint32_t v = Reduce(s[0], packed->b) | (Reduce(s[1], packed->g) << gShift) |
                              (Reduce(s[2], packed->r) << rShift);
            // In formats without alpha the unused top bits are set to ones: bit 15 for X1R5G5B5,
            // the top four bits for X4R4G4B4, and nothing for R5G6B5, whose shift is 16.
            v |= packed->a ? Reduce(s[3], packed->a) << aShift : ((1u << (16 - aShift)) - 1) << aShift;
            PutLe16(d, v);
            continue;
        }
        switch (format) {
        case fmt::A8R8G8B8: std::memcpy(d, s, 4); break;
        case fmt::X8R8G8B8: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255; break;
        case fmt::A8B8G8R8: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = s[3]; break;
        case fmt::X8B8G8R8: d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = 255; break;
        // A three-byte layout, so no alpha is written.
        case fmt::R8G8B8: d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; break;
        case fmt::A8: d[0] = s[3]; break;
        case fmt::L8: d[0] = Luminance(s); break;
        case fmt::A8L8: d[0] = Luminance(s); d[1] = s[3]; break;
        // Multiplying by 257 copies the byte into both halves, so 255 becomes 65535.
        case fmt::L16: PutLe16(d, Luminance(s) * 257u); break;
        case fmt::A16B16G16R16:
            // Written in the same channel order that RowToBgra reads: R, G, B, A.
            PutLe16(d, s[2] * 257u); PutLe16(d + 2, s[1] * 257u); PutLe16(d + 4, s[0] * 257u); PutLe16(d + 6, s[3] * 257u);
            break;
        case fmt::V8U8:
            // The inverse of the V8U8 read: red becomes U and green becomes V, and blue is
            // dropped.
            d[0] = static_cast<std::uint8_t>(static_cast<std::int8_t>(ToSigned(s[2], 127)));
            d[1] = static_cast<std::uint8_t>(static_cast<std::int8_t>(ToSigned(s[1], 127)));
            break;
        case fmt::V16U16:
            PutLe16(d, static_cast<std::uint16_t>(static_cast<std::int16_t>(ToSigned(s[2], 32767))));
            PutLe16(d + 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(ToSigned(s[1], 32767))));
            break;
        default: return false;
        }
    }
    return true;
}

bool ToBitmap(const std::uint8_t* src, std::uint64_t pitch, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, Bitmap& out)
{
    if (IsBlockCompressed(format)) {
        Bitmap result(width, height);
        const std::uint32_t blockBytes = BytesPerPixel(format);
        // One decoded block is 16 pixels of 4 bytes, laid out as 4 rows of 16 bytes.
        std::uint8_t block[64];
        for (std::uint32_t by = 0; by < RowCount(format, height); ++by) {
            const std::uint8_t* row = src + by * pitch;
            for (std::uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
                DecodeDxtBlock(format, row + std::size_t(bx) * blockBytes, block);
                for (std::uint32_t y = 0; y < 4 && by * 4 + y < height; ++y) {
                    // The last block column may reach past the picture; only the pixels inside it
                    // are copied, for example 2 when the width is 10.
                    std::uint32_t w = std::min<std::uint32_t>(4, width - bx * 4);
                    std::memcpy(result.Row(by * 4 + y) + std::size_t(bx) * 16, block + y * 16, std::size_t(w) * 4);
                }
            }
        }
        out = std::move(result);
        return true;
    }
    if (!CanConvert(format)) return false;
    Bitmap result(width, height);
    // CanConvert has already passed, and RowToBgra has a case for every format it passes, so each
    // row converts.
    for (std::uint32_t y = 0; y < height; ++y) RowToBgra(src + y * pitch, format, width, result.Row(y));
    out = std::move(result);
    return true;
}

bool FromBitmap(const Bitmap& bitmap, std::uint32_t format, std::uint8_t* dst, std::uint64_t pitch)
{
    if (IsBlockCompressed(format)) {
        const std::uint32_t blockBytes = BytesPerPixel(format);
        std::uint8_t block[64];
        for (std::uint32_t by = 0; by < RowCount(format, bitmap.height); ++by) {
            for (std::uint32_t bx = 0; bx < (bitmap.width + 3) / 4; ++bx) {
                // Pixels beyond the picture's edge repeat its last row and column.
                for (std::uint32_t i = 0; i < 16; ++i) {
                    std::uint32_t x = std::min(bx * 4 + i % 4, bitmap.width - 1);
                    std::uint32_t y = std::min(by * 4 + i / 4, bitmap.height - 1);
                    std::memcpy(block + 4 * i, bitmap.Row(y) + std::size_t(x) * 4, 4);
                }
                // Blocks sit blockBytes apart inside a row of blocks, and rows of blocks sit pitch
                // bytes apart.
                EncodeDxtBlock(format, block, dst + by * pitch + std::size_t(bx) * blockBytes);
            }
        }
        return true;
    }
    if (!CanConvert(format)) return false;
    // The destination must hold height rows spaced pitch bytes apart, each at least
    // RowPitch(format, width) bytes long.
    for (std::uint32_t y = 0; y < bitmap.height; ++y) RowFromBgra(bitmap.Row(y), bitmap.width, format, dst + y * pitch);
    return true;
}

std::uint32_t TextureFormatFor(std::uint32_t fileFormat)
{
    // Formats texture hardware commonly holds stay; 24-bit and byte-swapped layouts widen
    // to 32 bits, palettes and the rest to A8R8G8B8.
    switch (fileFormat) {
    case fmt::A8R8G8B8: case fmt::X8R8G8B8: case fmt::R5G6B5: case fmt::X1R5G5B5: case fmt::A1R5G5B5:
    case fmt::A4R4G4B4: case fmt::A8: case fmt::L8: case fmt::A8L8: case fmt::V8U8: case fmt::V16U16:
    case fmt::A16B16G16R16: case fmt::DXT1: case fmt::DXT3: case fmt::DXT5:
        return fileFormat;
    case fmt::R8G8B8: case fmt::X4R4G4B4: case fmt::X8B8G8R8: case fmt::L16:
        return fmt::X8R8G8B8;
    default:
        return fmt::A8R8G8B8;
    }
}

}  // namespace d3dx_image
