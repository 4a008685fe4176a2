// The picture files of tests/fixtures/images (see make_fixtures.py there) through the image
// decoders: every format and colour type to its known pixels, and damaged files to a clean
// failure.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/d3dx9/image/image_decode.h"
#include "platform/d3dx9/textures/test_images.h"

namespace {

using namespace d3dx_image;
using test_images::Bytes;
using test_images::Fixture;

using Bgra = std::array<int, 4>;

// The fixtures' four colours as B, G, R, A, and their four greys.
constexpr Bgra kColours[4] = {{0, 0, 255, 255}, {0, 255, 0, 192}, {255, 0, 0, 128}, {255, 255, 255, 64}};
constexpr int kGreys[4] = {0, 85, 170, 255};

enum class Shades { Colours, Greys, TwoColours, BlackWhite };
enum class Alpha { Opaque, Kept, OneBit };

// Builds the pixel the fixtures hold at pattern index i (0 to 3), as B, G, R, A. Colours takes
// kColours[i]; TwoColours and BlackWhite alternate on i % 2; Greys repeats kGreys[i] in the three
// colour channels. Alpha always comes from the colour table, even for greys, so Greys with Kept at
// i = 1 gives {85, 85, 85, 192}. OneBit turns the stored alpha into 255 from 128 up and 0 below: i
// = 2 (alpha 128) gives 255, i = 3 (alpha 64) gives 0.
Bgra Expected(Shades shades, Alpha alpha, unsigned i)
{
    // The index into the two-entry patterns: i = 3 picks entry 1 (green, or white for BlackWhite).
    const int two = static_cast<int>(i % 2);
    Bgra c = shades == Shades::Colours      ? kColours[i]
             : shades == Shades::TwoColours ? kColours[two]
             : shades == Shades::Greys      ? Bgra{kGreys[i], kGreys[i], kGreys[i], 0}
                                            : Bgra{two * 255, two * 255, two * 255, 0};
    // TwoColours takes its alpha from the same entry as its colour, not from kColours[i], so a
    // 1-bit palette at i = 2 stays fully opaque.
    const int stored = shades == Shades::TwoColours ? kColours[two][3] : kColours[i][3];
    c[3] = alpha == Alpha::Kept ? stored : alpha == Alpha::OneBit ? (stored >= 128 ? 255 : 0) : 255;
    return c;
}

// Reads pixel (x, y) as four bytes starting at x * 4 in row y, in the channel order Expected uses.
Bgra At(const Bitmap& b, std::uint32_t x, std::uint32_t y)
{
    const std::uint8_t* p = b.Row(y) + std::size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Each lossless fixture is 5 x 3 and pixel (x, y) holds pattern entry (x + y) % 4, so (4, 2) holds
// entry 2 and the four entries each appear several times.
TEST(ImageFiles, LosslessFilesDecodeToTheirPatternWithTheFormatTheyReport)
{
    // fileFormat is the container the decoder must name; format is the pixel format it must
    // report, both from the header and after decoding.
    struct Case {
        const char* file;
        std::uint32_t fileFormat, format;
        Shades shades;
        Alpha alpha;
    };
    const Case cases[] = {
        {"grey1.png", iff::Png, fmt::L8, Shades::BlackWhite, Alpha::Opaque},
        {"grey8.png", iff::Png, fmt::L8, Shades::Greys, Alpha::Opaque},
        {"grey16.png", iff::Png, fmt::L16, Shades::Greys, Alpha::Opaque},
        {"grey8_gamma1.png", iff::Png, fmt::L8, Shades::Greys, Alpha::Opaque},
        {"greyalpha8.png", iff::Png, fmt::A8L8, Shades::Greys, Alpha::Kept},
        {"rgb8.png", iff::Png, fmt::X8R8G8B8, Shades::Colours, Alpha::Opaque},
        {"rgba8.png", iff::Png, fmt::A8R8G8B8, Shades::Colours, Alpha::Kept},
        {"rgba8_interlaced.png", iff::Png, fmt::A8R8G8B8, Shades::Colours, Alpha::Kept},
        {"rgb16.png", iff::Png, fmt::A16B16G16R16, Shades::Colours, Alpha::Opaque},
        {"palette4.png", iff::Png, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"palette8_trns.png", iff::Png, fmt::P8, Shades::Colours, Alpha::Kept},
        {"pal1.bmp", iff::Bmp, fmt::P8, Shades::TwoColours, Alpha::Opaque},
        {"pal4.bmp", iff::Bmp, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"pal8.bmp", iff::Bmp, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"rle4.bmp", iff::Bmp, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"rle8.bmp", iff::Bmp, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"rgb16.bmp", iff::Bmp, fmt::X1R5G5B5, Shades::Colours, Alpha::Opaque},
        {"rgb565.bmp", iff::Bmp, fmt::X1R5G5B5, Shades::Colours, Alpha::Opaque},
        {"rgb24.bmp", iff::Bmp, fmt::R8G8B8, Shades::Colours, Alpha::Opaque},
        {"rgb24_topdown.bmp", iff::Bmp, fmt::R8G8B8, Shades::Colours, Alpha::Opaque},
        {"rgb32.bmp", iff::Bmp, fmt::X8R8G8B8, Shades::Colours, Alpha::Opaque},
        {"core24.bmp", iff::Bmp, fmt::R8G8B8, Shades::Colours, Alpha::Opaque},
        {"cmap8.tga", iff::Tga, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"cmap8_rle.tga", iff::Tga, fmt::P8, Shades::Colours, Alpha::Opaque},
        {"grey8.tga", iff::Tga, fmt::L8, Shades::Greys, Alpha::Opaque},
        {"grey8_rle.tga", iff::Tga, fmt::L8, Shades::Greys, Alpha::Opaque},
        {"argb16.tga", iff::Tga, fmt::A1R5G5B5, Shades::Colours, Alpha::OneBit},
        {"rgb24.tga", iff::Tga, fmt::R8G8B8, Shades::Colours, Alpha::Opaque},
        {"rgb24_rle.tga", iff::Tga, fmt::R8G8B8, Shades::Colours, Alpha::Opaque},
        {"argb32.tga", iff::Tga, fmt::A8R8G8B8, Shades::Colours, Alpha::Kept},
        {"argb32_rle.tga", iff::Tga, fmt::A8R8G8B8, Shades::Colours, Alpha::Kept},
    };
    // Each case loads, reads the header, then decodes. A missing or empty fixture stops the test
    // with the file name rather than failing every later check.
    for (const auto& c : cases) {
        const Bytes file = Fixture(c.file);
        ASSERT_FALSE(file.empty()) << c.file;
        ImageInfo info;
        // The header alone must already give the size, both formats and the resource kind.
        ASSERT_TRUE(ReadImageInfo(file.data(), file.size(), info)) << c.file;
        EXPECT_EQ(5u, info.width) << c.file;
        EXPECT_EQ(3u, info.height) << c.file;
        EXPECT_EQ(c.format, info.format) << c.file;
        EXPECT_EQ(c.fileFormat, info.fileFormat) << c.file;
        EXPECT_EQ(rtype::Texture, info.resourceType) << c.file;

        // A separate ImageInfo, so a decode that only worked because ReadImageInfo had filled the
        // struct cannot pass.
        ImageInfo decodedInfo;
        Bitmap bitmap;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), decodedInfo, bitmap)) << c.file;
        EXPECT_EQ(c.format, decodedInfo.format) << c.file;
        // Asserted rather than expected: the pixel loop below reads through Row and would run past
        // a smaller bitmap.
        ASSERT_EQ(5u, bitmap.width) << c.file;
        ASSERT_EQ(3u, bitmap.height) << c.file;
        for (std::uint32_t y = 0; y < 3; ++y) {
            for (std::uint32_t x = 0; x < 5; ++x)
                EXPECT_EQ(Expected(c.shades, c.alpha, (x + y) % 4), At(bitmap, x, y)) << c.file << " at " << x << "," << y;
        }
    }
}

// 32 x 16 pictures of flat 8 x 8 blocks; the block centres come back within a lossy margin.
TEST(ImageFiles, JpegFilesDecodeToTheirBlocks)
{
    // tolerance is the largest difference allowed in a colour channel at a block centre; the
    // subsampled file gets the widest one.
    struct Case {
        const char* file;
        std::uint32_t format;
        Shades shades;
        int tolerance;
    };
    const Case cases[] = {
        {"baseline.jpg", fmt::X8R8G8B8, Shades::Colours, 6},
        {"progressive.jpg", fmt::X8R8G8B8, Shades::Colours, 6},
        {"subsampled.jpg", fmt::X8R8G8B8, Shades::Colours, 40},
        {"grey.jpg", fmt::L8, Shades::Greys, 6},
        {"cmyk.jpg", fmt::X8R8G8B8, Shades::Colours, 6},
    };
    for (const auto& c : cases) {
        const Bytes file = Fixture(c.file);
        ImageInfo info;
        Bitmap bitmap;
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), info, bitmap)) << c.file;
        EXPECT_EQ(iff::Jpg, info.fileFormat) << c.file;
        EXPECT_EQ(c.format, info.format) << c.file;
        ASSERT_EQ(32u, bitmap.width) << c.file;
        ASSERT_EQ(16u, bitmap.height) << c.file;
        // The 32 x 16 picture is 4 x 2 blocks of 8 x 8, block (bx, by) holding pattern entry (bx +
        // by) % 4. Block (3, 1) is sampled at its centre (28, 12) and must show entry 0.
        for (std::uint32_t by = 0; by < 2; ++by) {
            for (std::uint32_t bx = 0; bx < 4; ++bx) {
                const Bgra want = Expected(c.shades, Alpha::Opaque, (bx + by) % 4);
                const Bgra got = At(bitmap, bx * 8 + 4, by * 8 + 4);
                // Only B, G and R are compared within the margin. JPEG has no alpha, so the
                // expected pixel is built Opaque and alpha must be exactly 255.
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(want[k], got[k], c.tolerance) << c.file << " block " << bx << "," << by << " channel " << k;
                EXPECT_EQ(255, got[3]) << c.file;
            }
        }
    }
}

// Offset of the chunk of `type` (its length field) in a PNG; 0 when missing.
std::size_t PngChunk(const Bytes& png, const char* type)
{
    // Chunks start after the 8-byte signature. Each one is a 4-byte length, a 4-byte type, the
    // data and a 4-byte CRC, so the next one begins length + 12 bytes later. The loop goes on only
    // while a whole length and type remain. 0 can stand for "missing" because no chunk starts
    // there.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        if (std::memcmp(png.data() + at + 4, type, 4) == 0) return at;
        // The length field is big-endian.
        const std::size_t length = (std::size_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        at += length + 12;
    }
    return 0;
}

// The PNG with `bytes` written at `offset` into the data of chunk `type`, its CRC made right
// again so only the change itself is wrong.
Bytes PngPatched(Bytes png, const char* type, std::size_t offset, const Bytes& bytes)
{
    // The chunk must exist and offset plus the patch must fit inside its data; nothing here checks
    // either.
    const std::size_t at = PngChunk(png, type);
    const std::size_t length = (std::size_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    std::copy(bytes.begin(), bytes.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 8 + offset));
    // The CRC covers the type and the data, length + 4 bytes from at + 4, and is stored big-endian
    // right after the data.
    const std::uint32_t crc = test_images::PngCrc(png.data() + at + 4, length + 4);
    for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

// Offset of the first FF `marker` of a JPEG.
std::size_t JpegMarker(const Bytes& jpeg, std::uint8_t marker)
{
    // Scans byte by byte for FF followed by the marker and returns the first hit. 0 means not
    // found, since a JPEG begins with FF D8.
    for (std::size_t at = 0; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == marker) return at;
    }
    return 0;
}

// Overwrites in place from offset at; the size never changes.
Bytes Patched(Bytes b, std::size_t at, const Bytes& bytes)
{
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
}

// Toggles the lowest bit of one byte, enough to break a checksum or a field.
Bytes Flipped(Bytes b, std::size_t at)
{
    b[at] ^= 1;
    return b;
}

// A new vector of exactly n bytes, so any read past the cut leaves the allocation.
Bytes Cut(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n)); }

// Concatenation, used to build several adjacent fields into one patch, such as Be32(w) + Be32(h).
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Big-endian writers for PNG and JPEG fields; the Le forms below serve BMP and TGA.
Bytes Be16(std::uint32_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
Bytes Be32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}
Bytes Le16(std::uint32_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes Le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// Each must fail without a sanitizer report, leaving what the caller passed untouched.
TEST(ImageFiles, DamagedFilesFailCleanly)
{
    const Bytes png = Fixture("rgb8.png");
    // Offsets of the length fields of the first IDAT and of IEND; cutting there keeps every
    // earlier chunk whole.
    const std::size_t idat = PngChunk(png, "IDAT"), iend = PngChunk(png, "IEND");
    const Bytes jpeg = Fixture("baseline.jpg");
    // Offsets of the FF byte of the quantisation table (DB), baseline frame (C0), Huffman table
    // (C4) and scan start (DA) markers. In the frame the height sits at +5 and the width at +7; in
    // a Huffman table the class and slot byte sits at +4 and the 16 code counts start at +5, so 16
    // counts of 17 make 272 codes.
    const std::size_t dqt = JpegMarker(jpeg, 0xDB), sof = JpegMarker(jpeg, 0xC0), dht = JpegMarker(jpeg, 0xC4),
                      sos = JpegMarker(jpeg, 0xDA);
    // BMP offsets used below: 10 pixel data offset, 14 info header size, 18 width, 22 height, 28
    // bits per pixel, 30 compression, 46 palette colour count.
    const Bytes bmp8 = Fixture("pal8.bmp"), bmp4 = Fixture("pal4.bmp"), bmp24 = Fixture("rgb24.bmp"),
                rle8 = Fixture("rle8.bmp");
    // TGA offsets used below: 0 id length, 1 colour-map kind, 2 picture kind, 7 colour-map entry
    // size, 12 width, 16 bits per pixel.
    const Bytes tgaMap = Fixture("cmap8.tga"), tga24 = Fixture("rgb24.tga"), tgaRle = Fixture("rgb24_rle.tga");
    struct Case {
        const char* name;
        Bytes bytes;
        // When set, ReadImageInfo may succeed, so only DecodeImage is required to fail.
        bool headerReadable = false;  // only what follows the header is broken
    };
    // One DXT1 block of 8 bytes covers 4 x 4 pixels, so the 4 x 4 DDS is complete, while the 8 x 8
    // one below claims four blocks and carries one.
    const Bytes dxtBlock(8, 0);
    const Bytes dds = test_images::Dds(4, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxtBlock);
    // Flipping byte 29 of the PNG hits the IHDR CRC: 8 signature bytes, 4 of length, 4 of type and
    // 13 of data come before it.
    const Case cases[] = {
        {"empty", {}},
        {"random bytes", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"jpeg whose DC coefficient overflows its dequantisation", Fixture("jpeg-dc-dequant-overflow.jpg")},

        {"dds header cut", Cut(dds, 100)},
        {"dds pixels missing", test_images::Dds(8, 8, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxtBlock)},
        {"dds zero width", test_images::Dds(0, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxtBlock)},
        {"dds beyond the side limit", test_images::Dds(20000, 4, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, dxtBlock)},
        {"dds unknown four-cc", test_images::Dds(4, 4, 0x4, 0x12345678, 0, 0, 0, 0, 0, dxtBlock)},
        {"dds unknown masks", test_images::Dds(1, 1, 0x40, 0, 32, 1, 2, 4, 0, Bytes(4, 0))},

        {"png signature only", Cut(png, 8)},
        {"png cut in the header", Cut(png, 20)},
        {"png cut before its data", Cut(png, idat), true},
        {"png cut in its data", Cut(png, idat + 12), true},
        {"png cut before its end", Cut(png, iend), true},
        {"png header with a bad CRC", Flipped(png, 29)},
        {"png data with a bad CRC", Flipped(png, iend - 1), true},
        {"png zlib header that does not check", PngPatched(png, "IDAT", 0, {0x78, 0x00}), true},
        {"png deflate block of the reserved kind", PngPatched(png, "IDAT", 2, {0x07}), true},
        {"png wider than the side limit", PngPatched(png, "IHDR", 0, Be32(16385))},
        {"png larger than its bytes can hold", PngPatched(png, "IHDR", 0, Be32(16384) + Be32(16384))},
        {"png of zero width", PngPatched(png, "IHDR", 0, Be32(0))},
        {"png of a bit depth its colour type lacks", PngPatched(png, "IHDR", 8, {4})},
        {"png chunk longer than the file", Patched(png, idat, Be32(0x7FFFFFF0)), true},

        {"jpeg cut after its start", Cut(jpeg, 3)},
        {"jpeg cut in a quantisation table", Cut(jpeg, dqt + 20)},
        {"jpeg cut in the frame header", Cut(jpeg, sof + 6)},
        {"jpeg cut in a Huffman table", Cut(jpeg, dht + 10)},
        {"jpeg cut in the scan header", Cut(jpeg, sos + 6)},
        {"jpeg cut in the scan", Cut(jpeg, (sos + jpeg.size()) / 2), true},
        {"jpeg without its end marker", Cut(jpeg, jpeg.size() - 2), true},
        {"jpeg Huffman table of 272 codes", Patched(jpeg, dht + 5, Bytes(16, 17))},
        {"jpeg Huffman table of slot 5", Patched(jpeg, dht + 4, {0x05})},
        {"jpeg larger than its bytes can hold", Patched(jpeg, sof + 5, Be16(16384) + Be16(16384))},
        {"jpeg wider than the side limit", Patched(jpeg, sof + 7, Be16(20000))},
        {"jpeg of zero height", Patched(jpeg, sof + 5, Be16(0))},

        {"bmp cut in the file header", Cut(bmp8, 10)},
        {"bmp cut in the info header", Cut(bmp8, 30)},
        {"bmp cut in the palette", Cut(bmp8, 60)},
        {"bmp cut in the rows", Cut(bmp8, bmp8.size() - 1)},
        {"bmp palette of 300 colours", Patched(bmp8, 46, Le32(300))},
        {"bmp 4-bit palette of 17 colours", Patched(bmp4, 46, Le32(17))},
        {"bmp palette running into the pixels", Patched(bmp8, 10, Le32(54 + 8))},
        {"bmp rows beyond the file", Patched(bmp24, 22, Le32(4))},
        {"bmp rows wider than stored", Patched(bmp24, 18, Le32(6))},
        {"bmp pixels starting past the end", Patched(bmp24, 10, Le32(4000))},
        {"bmp of 7 bits a pixel", Patched(bmp24, 28, Le16(7))},
        {"bmp of an unknown compression", Patched(bmp24, 30, Le32(4))},
        {"bmp of an unknown header size", Patched(bmp24, 14, Le32(44))},
        {"bmp of negative width", Patched(bmp24, 18, Le32(0xFFFFFFFB))},
        {"bmp larger than its bytes can hold", Patched(bmp24, 18, Le32(16384) + Le32(16384))},
        {"bmp run-length rows without their end mark", Cut(rle8, rle8.size() - 2), true},
        {"bmp run-length literal run past the end", Patched(rle8, rle8.size() - 9, {200}), true},
        {"bmp run-length rows stored top-down", Patched(rle8, 22, Le32(0xFFFFFFFD))},
        {"bmp run-length rows larger than their bytes can hold", Patched(rle8, 18, Le32(16384) + Le32(16384))},

        {"tga cut in the header", Cut(tga24, 10)},
        {"tga cut in the id", Cut(tgaMap, 19)},
        {"tga cut in the colour map", Cut(tgaMap, 22)},
        {"tga cut in the pixels", Cut(tga24, tga24.size() - 1)},
        {"tga run-length pixels cut in a packet", Cut(tgaRle, tgaRle.size() - 1), true},
        {"tga run-length pixels without a byte", Cut(tgaRle, 18)},
        {"tga of colour-map kind 2", Patched(tgaMap, 1, {2})},
        {"tga of picture kind 4", Patched(tga24, 2, {4})},
        {"tga of 12 bits a pixel", Patched(tga24, 16, {12})},
        {"tga colour-mapped without a map", Patched(tgaMap, 1, {0})},
        {"tga colour map of 20-bit entries", Patched(tgaMap, 7, {20})},
        {"tga of zero width", Patched(tga24, 12, Le16(0))},
        {"tga id running past the end", Patched(tga24, 0, {255})},
        {"tga wider than its pixels", Patched(tga24, 12, Le16(6))},
        {"tga run-length larger than its bytes can hold", Patched(tgaRle, 12, Le16(16384) + Le16(16384))},
    };
    for (const auto& c : cases) {
        ImageInfo info;
        // 77 is a marker value: any failing call that wrote part of a header into info would
        // change it.
        info.width = 77;
        Bitmap bitmap;
        // Cases whose header still reads are excluded here; the decode below must fail for every
        // case.
        if (!c.headerReadable) {
            EXPECT_FALSE(ReadImageInfo(c.bytes.data(), c.bytes.size(), info)) << c.name;
            EXPECT_EQ(77u, info.width) << c.name;
        }
        // Whatever fails, the caller's info keeps its marker and the bitmap stays empty.
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), info, bitmap)) << c.name;
        EXPECT_EQ(77u, info.width) << c.name;
        EXPECT_EQ(0u, bitmap.width) << c.name;
        EXPECT_TRUE(bitmap.pixels.empty()) << c.name;
    }
}

// A claimed size is refused once it passes the per-picture pixel limit, however many bytes
// the file carries: a small, highly compressed file must not expand to gigabytes. Exactly at
// the limit the header still reads (nothing is decoded here; that would take 256 MiB).
TEST(ImageFiles, PicturesPastThePixelLimitAreRefused)
{
    // One fixture per format whose stored size is patched to a claimed size, and padded so the
    // bytes alone do not reveal the claim as impossible.
    const Bytes png = Fixture("grey1.png"), jpeg = Fixture("baseline.jpg"), bmp1 = Fixture("pal1.bmp"),
                rle8 = Fixture("rle8.bmp"), tgaRle = Fixture("rgb24_rle.tga");
    const std::size_t sof = JpegMarker(jpeg, 0xC0);
    const std::uint32_t w = 16384;  // the longest side; kMaxImagePixels / w rows fill the limit
    // The most rows of side w that kMaxImagePixels allows; one more row passes the limit.
    const std::uint32_t fullRows = static_cast<std::uint32_t>(kMaxImagePixels / w);
    // Writes width and height at 18 and 22, then appends pad zero bytes.
    const auto bmpClaiming = [](const Bytes& f, std::size_t pad, std::uint32_t cw, std::uint32_t ch) {
        return Patched(f, 18, Le32(cw) + Le32(ch)) + Bytes(pad, 0);
    };
    struct Case {
        const char* name;
        // make builds the file claiming cw x ch from its base fixture and padding.
        Bytes (*make)(const Bytes&, std::size_t, std::uint32_t, std::uint32_t);  // file, padding, claimed size
        const Bytes* file;
        // For the DDS, 16384 / 4 = 4096 blocks a row, times 1026 block rows, times 8 bytes a
        // block.
        std::size_t padding;  // enough stored bytes for the largest claim
    };
    const Case cases[] = {
        {"png of 1-bit grey",
         [](const Bytes& f, std::size_t pad, std::uint32_t cw, std::uint32_t ch) {
             return PngPatched(f, "IHDR", 0, Be32(cw) + Be32(ch)) + Bytes(pad, 0);
         },
         &png, 9000},
        {"jpeg",
         [](const Bytes& f, std::size_t pad, std::uint32_t cw, std::uint32_t ch) {
             // The frame stores height before width, hence ch then cw at offset +5.
             return Patched(f, JpegMarker(f, 0xC0) + 5, Be16(ch) + Be16(cw)) + Bytes(pad, 0);
         },
         &jpeg, 70000},
        {"bmp of 1 bit",
         bmpClaiming,
         &bmp1, 8700000},
        {"bmp run-length",
         bmpClaiming,
         &rle8, 530000},
        {"tga run-length",
         [](const Bytes& f, std::size_t pad, std::uint32_t cw, std::uint32_t ch) {
             return Patched(f, 12, Le16(cw) + Le16(ch)) + Bytes(pad, 0);
         },
         &tgaRle, 530000},
        {"dds of DXT1 blocks",
         [](const Bytes&, std::size_t pad, std::uint32_t cw, std::uint32_t ch) {
             // The DDS is built from nothing, so its file is null and the base passed in is
             // unused.
             return test_images::Dds(cw, ch, 0x4, fmt::DXT1, 0, 0, 0, 0, 0, Bytes(pad, 0));
         },
         nullptr, std::size_t(16384) / 4 * 1026 * 8},
    };
    // A zero offset would mean the frame marker was not found and the JPEG patch would land on the
    // wrong bytes.
    ASSERT_NE(0u, sof);
    for (const auto& c : cases) {
        const Bytes empty;
        const Bytes& base = c.file ? *c.file : empty;
        // Every case except the DDS needs a base fixture that loaded.
        ASSERT_TRUE(!c.file || !base.empty()) << c.name;
        ImageInfo info;
        // Exactly at the limit the header must still read and report the claimed height.
        const Bytes atLimit = c.make(base, c.padding, w, fullRows);
        EXPECT_TRUE(ReadImageInfo(atLimit.data(), atLimit.size(), info)) << c.name;
        EXPECT_EQ(fullRows, info.height) << c.name;
        // The claim one row past the limit, in both orientations. Since fullRows is
        // kMaxImagePixels / w rounded down, w * (fullRows + 1) is always above the limit.
        for (const auto& [cw, ch] : {std::pair{w, fullRows + 1}, std::pair{fullRows + 1, w}}) {
            const Bytes past = c.make(base, c.padding, cw, ch);
            // A fresh info with the marker, because the read at the limit has just filled it.
            info = ImageInfo{};
            info.width = 77;
            Bitmap bitmap;
            EXPECT_FALSE(ReadImageInfo(past.data(), past.size(), info)) << c.name << " " << cw << "x" << ch;
            EXPECT_FALSE(DecodeImage(past.data(), past.size(), info, bitmap)) << c.name << " " << cw << "x" << ch;
            EXPECT_EQ(77u, info.width) << c.name;
            EXPECT_TRUE(bitmap.pixels.empty()) << c.name;
        }
    }
}

// Every fixture cut short at every byte fails; none reads past what it was given (the copy
// has exactly the cut's size, so the address checker sees any overrun).
TEST(ImageFiles, EveryFixtureCutAtEveryByteFails)
{
    // Counts the fixtures tried, so an empty or wrong directory cannot pass without testing
    // anything.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(MORVELIN_FIXTURES_DIR) + "/images")) {
        const std::string name = entry.path().filename().string();
        // Skips the generator script, and the one fixture that is expected to fail even when
        // whole.
        if (entry.path().extension() == ".py" || name == "jpeg-dc-dequant-overflow.jpg") continue;
        ++files;
        const Bytes file = Fixture(name);
        ImageInfo info;
        Bitmap bitmap;
        // The whole file must decode first, so every failure below comes from the cut alone.
        ASSERT_TRUE(DecodeImage(file.data(), file.size(), info, bitmap)) << name;
        // Every length from 0 (empty) to one byte short is tried.
        for (std::size_t n = 0; n < file.size(); ++n) {
            const Bytes cut = Cut(file, n);
            EXPECT_FALSE(DecodeImage(cut.data(), cut.size(), info, bitmap)) << name << " cut at " << n;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
