#pragma once
// Small image files built byte by byte for the decoder and texture tests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_images {

using Bytes = std::vector<std::uint8_t>;

// One pixel as the test writes it.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// Pixel (x, y) of the tests' pattern: a colour that differs in every row and column.
Rgba Pattern(std::uint32_t x, std::uint32_t y);

// PNG with stored (uncompressed) deflate blocks; colour type 6 (RGBA) or 2 (RGB).
Bytes Png(std::uint32_t w, std::uint32_t h, bool alpha, Rgba (*pixel)(std::uint32_t, std::uint32_t) = Pattern);
// 24-bit bottom-up BMP.
Bytes Bmp24(std::uint32_t w, std::uint32_t h);
// Run-length BMP of 8 or 4 bits a pixel under a 40-byte header: the palette (its alpha not
// stored), then `codes` as they stand, bottom row first; they must carry their own end mark.
Bytes BmpRle(std::uint32_t bits, std::uint32_t w, std::uint32_t h, const std::vector<Rgba>& palette, const Bytes& codes);
// 32-bit BMP with channel masks (red, green, blue, alpha) under an info header of
// `infoBytes`: after a 40-byte header three masks follow it, a 52-byte header holds three and
// the longer ones hold all four. `pixels` are the stored values, top row first.
Bytes BmpMasked32(std::uint32_t infoBytes, std::uint32_t w, std::uint32_t h, const std::uint32_t (&masks)[4],
                  const std::vector<std::uint32_t>& pixels);
// 32-bit top-down uncompressed TGA.
Bytes Tga32(std::uint32_t w, std::uint32_t h);
// DDS header (magic included) for the given pixel format description, then `payload`.
Bytes Dds(std::uint32_t w, std::uint32_t h, std::uint32_t pfFlags, std::uint32_t fourCC, std::uint32_t bits,
          std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, const Bytes& payload,
          std::uint32_t mipCount = 1);

// A picture file of tests/fixtures/images (written by make_fixtures.py there); empty when
// it is missing.
Bytes Fixture(const std::string& name);
// The CRC a PNG chunk ends with, over its type and data.
std::uint32_t PngCrc(const std::uint8_t* typeAndData, std::size_t size);

}  // namespace test_images
