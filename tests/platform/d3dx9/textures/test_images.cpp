/*
 * Builds small PNG, BMP, TGA and DDS files in memory, byte by byte, so decoder tests can feed
 * exact inputs, and reads prepared fixture files from disk. Little-endian writers serve the BMP,
 * TGA and DDS layouts, and a big-endian writer serves the PNG ones. Png packs raw rows into stored
 * deflate blocks inside a zlib stream, then wraps that stream in chunks, each closed by PngCrc.
 * The BMP builders share BmpHeaders, which places the pixels after the header plus the mask or
 * palette bytes each caller declares, so each caller must then append exactly that many bytes
 * before its pixels.
 */
#include "platform/d3dx9/textures/test_images.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace test_images {
namespace {

// Writes the most significant byte first, as PNG lengths, sizes and checksums need.
void Be32(Bytes& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
// Only the low 16 bits of v are written, low byte first; any higher bits are dropped.
void Le16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Le32(Bytes& out, std::uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// The length counts only the data, while the CRC covers the four type bytes and the data, hence
// the copy into body; empty data gives a zero length and the CRC of the type alone, as IEND uses.
void Chunk(Bytes& png, const char* type, const Bytes& data)
{
    Be32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Be32(png, PngCrc(body.data(), body.size()));
}

}  // namespace

// Standard CRC-32 computed bit by bit with the reflected polynomial, starting from all ones and
// inverting at the end, so n of zero returns 0.
std::uint32_t PngCrc(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is folded in only on a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

// A missing or unreadable file leaves the stream failed, so the iterators meet at once and the
// result is empty.
Bytes Fixture(const std::string& name)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/images/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each channel wraps modulo 256, so x = 3, y = 5 gives (6, 20, 197, 250), and an x above 200 wraps
// blue round past zero.
Rgba Pattern(std::uint32_t x, std::uint32_t y)
{
    return {static_cast<std::uint8_t>(x * 2), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>(200 - x),
            static_cast<std::uint8_t>(255 - y)};
}

Bytes Png(std::uint32_t w, std::uint32_t h, bool alpha, Rgba (*pixel)(std::uint32_t, std::uint32_t))
{
    // All filtered rows are gathered first because both the block split and the Adler-32 checksum
    // run over the whole stream.
    Bytes raw;
    for (std::uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no row filter
        for (std::uint32_t x = 0; x < w; ++x) {
            Rgba p = pixel(x, y);
            raw.insert(raw.end(), {p.r, p.g, p.b});
            if (alpha) raw.push_back(p.a);
        }
    }
    // zlib header for deflate with no preset dictionary; read as a big-endian number, the pair is
    // a multiple of 31, as the header check requires.
    Bytes z = {0x78, 0x01};
    std::size_t at = 0;
    // A do-while, so that h of zero, which leaves raw empty, still yields one final stored block
    // of length 0.
    do {
        // Stored blocks hold at most 65535 bytes; for example, 200 x 200 RGBA gives 200 rows of
        // 801 bytes, 160200 in all, split into 65535, 65535 and a final 29130.
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The block header byte is 1 (final bit, stored type) only on the last block and 0 before
        // it.
        z.push_back(at + n == raw.size() ? 1 : 0);
        Le16(z, static_cast<std::uint32_t>(n));
        // LEN is followed by its ones' complement NLEN, as stored blocks require.
        Le16(z, static_cast<std::uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes: a starts at 1 and b sums the running a, both modulo
    // 65521, and the result is stored big-endian with b in the high half.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, (b << 16) | a);

    // The fixed eight-byte PNG signature.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    Be32(ihdr, w);
    Be32(ihdr, h);
    // Bit depth 8, colour type 6 or 2, then compression, filter and interlace methods all 0; this
    // must agree with the 3 or 4 bytes per pixel written into raw above.
    ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

namespace {

// The file header and the first 40 bytes of an info header of `infoBytes` for a picture of
// w x h, bottom row first, whose pixels start after `before` more bytes (masks, palette).
Bytes BmpHeaders(std::uint32_t infoBytes, std::uint32_t w, std::uint32_t h, std::uint32_t bits,
                 std::uint32_t compression, std::uint32_t paletteCount, std::uint32_t before,
                 std::uint32_t pixelBytes)
{
    // For an 8-bit run-length file with 16 palette entries, this is 14 + 40 + 64 = 118.
    const std::uint32_t pixelsAt = 14 + infoBytes + before;
    Bytes out = {'B', 'M'};
    // The file size field is the pixel offset plus the pixel bytes, so it is right only if the
    // caller appends exactly before plus pixelBytes bytes.
    Le32(out, pixelsAt + pixelBytes);
    Le32(out, 0);
    Le32(out, pixelsAt);
    Le32(out, infoBytes);
    Le32(out, w);
    Le32(out, h);  // positive: bottom row first
    Le16(out, 1);
    Le16(out, bits);
    Le32(out, compression);
    Le32(out, pixelBytes);
    Le32(out, 2835);
    Le32(out, 2835);
    // Only 40 header bytes are written even when infoBytes is larger, so callers with a longer
    // header must pad the rest themselves.
    Le32(out, paletteCount);
    Le32(out, 0);
    return out;
}

}  // namespace

Bytes BmpRle(std::uint32_t bits, std::uint32_t w, std::uint32_t h, const std::vector<Rgba>& palette, const Bytes& codes)
{
    const auto count = static_cast<std::uint32_t>(palette.size());
    // Compression 2 is the 4-bit run-length code and 1 the 8-bit one; the image size field is the
    // code length, and each palette entry takes 4 bytes ahead of the codes.
    Bytes out = BmpHeaders(40, w, h, bits, bits == 4 ? 2 : 1, count, 4 * count, static_cast<std::uint32_t>(codes.size()));
    // Entries are stored as blue, green, red and a zero byte, so p.a is ignored.
    for (const Rgba& p : palette) out.insert(out.end(), {p.b, p.g, p.r, 0});
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

Bytes BmpMasked32(std::uint32_t infoBytes, std::uint32_t w, std::uint32_t h, const std::uint32_t (&masks)[4],
                  const std::vector<std::uint32_t>& pixels)
{
    // Compression 3, passed below, marks masked channels; headers of 52 bytes or fewer carry three
    // masks, and longer ones also carry the alpha mask.
    const std::uint32_t maskCount = infoBytes <= 52 ? 3 : 4;
    const std::uint32_t after = infoBytes == 40 ? 4 * maskCount : 0;  // the masks follow a 40-byte header
    Bytes out = BmpHeaders(infoBytes, w, h, 32, 3, 0, after, 4 * w * h);
    // With a 40-byte header the masks land after it; with 52 and longer they fill the header's
    // mask fields right after its first 40 bytes.
    for (std::uint32_t i = 0; i < maskCount; ++i) Le32(out, masks[i]);
    // For infoBytes 108, four masks end at byte 70 and zeros pad up to 122, where the pixels
    // start; for 40 and 52 the size is already 66, so nothing is added.
    out.resize(14 + infoBytes + after, 0);  // the rest of a longer header
    for (std::uint32_t row = 0; row < h; ++row) {
        // The first output row is the picture's bottom, so it takes the caller's top-first row h -
        // 1.
        for (std::uint32_t x = 0; x < w; ++x) Le32(out, pixels[std::size_t(h - 1 - row) * w + x]);
    }
    return out;
}

Bytes Bmp24(std::uint32_t w, std::uint32_t h)
{
    // Rows are padded to a multiple of 4 bytes; w = 5 gives 15 bytes, rounded up to 16 with one
    // zero byte.
    const std::uint32_t stride = (w * 3 + 3) & ~3u;
    Bytes out = BmpHeaders(40, w, h, 24, 0, 0, 0, stride * h);
    for (std::uint32_t row = 0; row < h; ++row) {
        // The bottom row is written first, so the decoded picture matches Pattern read top-down.
        std::uint32_t y = h - 1 - row;
        for (std::uint32_t x = 0; x < w; ++x) {
            Rgba p = Pattern(x, y);
            out.insert(out.end(), {p.b, p.g, p.r});
        }
        out.resize(out.size() + (stride - w * 3), 0);
    }
    return out;
}

Bytes Tga32(std::uint32_t w, std::uint32_t h)
{
    // No image ID, no colour map, image type 2 (uncompressed true colour), empty colour map fields
    // and a zero origin, making 12 bytes before width and height.
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Le16(out, w);
    Le16(out, h);
    out.push_back(32);
    out.push_back(0x28);  // 8 alpha bits, top-left origin
    // Pixels go in as BGRA in top-down order, matching the origin bit of the descriptor.
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            Rgba p = Pattern(x, y);
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    }
    return out;
}

Bytes Dds(std::uint32_t w, std::uint32_t h, std::uint32_t pfFlags, std::uint32_t fourCC, std::uint32_t bits,
          std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, const Bytes& payload,
          std::uint32_t mipCount)
{
    // The magic plus a 124-byte header put the payload at byte 128.
    Bytes out = {'D', 'D', 'S', ' '};
    Le32(out, 124);
    // Caps, height, width and pixel format flags, plus the mip count flag only when more than one
    // level is given.
    Le32(out, 0x1007 | (mipCount > 1 ? 0x20000 : 0));
    Le32(out, h);
    Le32(out, w);
    Le32(out, 0);
    Le32(out, 0);
    Le32(out, mipCount);
    // Eleven reserved words, then the 32-byte pixel format block.
    for (int i = 0; i < 11; ++i) Le32(out, 0);
    Le32(out, 32);
    Le32(out, pfFlags);
    Le32(out, fourCC);
    Le32(out, bits);
    Le32(out, r);
    Le32(out, g);
    Le32(out, b);
    Le32(out, a);
    // Caps holds only the texture bit; the four zero words after it are caps2 to caps4 and the
    // last reserved word.
    Le32(out, 0x1000);
    for (int i = 0; i < 4; ++i) Le32(out, 0);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace test_images
