/*
 * Decodes one DXT block into 16 B, G, R, A pixels and encodes 16 such pixels into one block. Every
 * block has a colour half; DXT1 uses it alone. DXT2 and DXT3 add explicit 4-bit alphas, and the
 * other formats add interpolated alphas. Encoding swaps the pixels to R, G, B, A for stb_dxt, then
 * keeps or replaces its alpha half.
 */
#include "platform/d3dx9/image/dxt_blocks.h"

#include <cstring>

#include "platform/d3dx9/image/image_formats.h"

#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#include <stb_dxt.h>

namespace d3dx_image {
namespace {


// 5- or 6-bit channel widened to 8 bits by repeating its top bits.
std::uint8_t Widen(std::uint32_t v, int bits)
{
    // The top bits are repeated into the low bits. For 5 bits, 31 gives 248 | 7 = 255 and 16 gives
    // 128 | 4 = 132.
    return static_cast<std::uint8_t>((v << (8 - bits)) | (v >> (2 * bits - 8)));
}

// Blue sits in the low 5 bits and red in the top 5, so the output is already in B, G, R, A order.
void Color565(std::uint32_t c, std::uint8_t out[4])
{
    out[0] = Widen(c & 31, 5);
    out[1] = Widen((c >> 5) & 63, 6);
    out[2] = Widen((c >> 11) & 31, 5);
    out[3] = 255;
}

// The colour half of every block. `threeColourAllowed` is DXT1's rule: c0 <= c1 selects
// three colours and transparent black.
void DecodeColour(const std::uint8_t* block, bool threeColourAllowed, std::uint8_t bgra[64])
{
    std::uint32_t c0 = ReadLe16(block), c1 = ReadLe16(block + 2);
    std::uint8_t palette[4][4];
    Color565(c0, palette[0]);
    Color565(c1, palette[1]);
    for (int ch = 0; ch < 3; ++ch) {
        int a = palette[0][ch], b = palette[1][ch];
        // When three-colour mode is not allowed, the four-colour palette is used whatever the
        // order of c0 and c1.
        if (c0 > c1 || !threeColourAllowed) {
            // Integer division truncates; for example, a = 255 and b = 0 give 170 and 85.
            palette[2][ch] = static_cast<std::uint8_t>((2 * a + b) / 3);
            palette[3][ch] = static_cast<std::uint8_t>((a + 2 * b) / 3);
        } else {
            palette[2][ch] = static_cast<std::uint8_t>((a + b) / 2);
            palette[3][ch] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = (c0 > c1 || !threeColourAllowed) ? 255 : 0;
    std::uint32_t indices = ReadLe32(block + 4);
    // Each pixel takes 2 index bits, with pixel 0 in the lowest bits.
    for (int i = 0; i < 16; ++i) std::memcpy(bgra + 4 * i, palette[(indices >> (2 * i)) & 3], 4);
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t bgra[64])
{
    int a0 = block[0], a1 = block[1];
    int alpha[8] = {a0, a1};
    // With a0 > a1 there are six interpolated steps; 255 and 0 give (6 * 255) / 7 = 218 first.
    // Otherwise there are four steps plus fixed 0 and 255.
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (int i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    std::uint64_t bits = 0;
    // Forty-eight bits of 3-bit indices, little-endian, with pixel i at bit 3i.
    for (int i = 0; i < 6; ++i) bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) bgra[4 * i + 3] = static_cast<std::uint8_t>(alpha[(bits >> (3 * i)) & 7]);
}

}  // namespace

void DecodeDxtBlock(std::uint32_t format, const std::uint8_t* block, std::uint8_t bgra[64])
{
    if (format == fmt::DXT1) {
        DecodeColour(block, true, bgra);
        return;
    }
    // Formats other than DXT1 keep the colour half in bytes 8..15. Any format other than DXT1,
    // DXT2 or DXT3 is read with interpolated alpha.
    DecodeColour(block + 8, false, bgra);
    if (format == fmt::DXT2 || format == fmt::DXT3) {
        for (int i = 0; i < 16; ++i) {
            // Even pixels use the low nibble; multiplying by 17 maps 0..15 onto 0..255.
            std::uint32_t nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
            bgra[4 * i + 3] = static_cast<std::uint8_t>(nibble * 17);
        }
    } else {
        DecodeInterpolatedAlpha(block, bgra);
    }
}

void EncodeDxtBlock(std::uint32_t format, const std::uint8_t bgra[64], std::uint8_t* block)
{
    unsigned char rgba[64];
    for (int i = 0; i < 16; ++i) {
        rgba[4 * i + 0] = bgra[4 * i + 2];
        rgba[4 * i + 1] = bgra[4 * i + 1];
        rgba[4 * i + 2] = bgra[4 * i + 0];
        rgba[4 * i + 3] = bgra[4 * i + 3];
    }
    if (format == fmt::DXT1) {
        // An alpha argument of 0 asks stb for an 8-byte colour-only block.
        stb_compress_dxt_block(block, rgba, 0, STB_DXT_NORMAL);
        return;
    }
    // With alpha the encoder writes an interpolated-alpha half followed by a colour half that
    // always uses the four-colour mode, as DXT3 and DXT5 read it.
    unsigned char withAlpha[16];
    stb_compress_dxt_block(withAlpha, rgba, 1, STB_DXT_NORMAL);
    if (format == fmt::DXT2 || format == fmt::DXT3) {
        for (int i = 0; i < 8; ++i) {
            // (a + 8) / 17 rounds to the nearest nibble: 255 gives 15 and 128 gives 8. Pixel 2i
            // goes into the low nibble, the order DecodeDxtBlock reads.
            int lo = (bgra[4 * (2 * i) + 3] + 8) / 17, hi = (bgra[4 * (2 * i + 1) + 3] + 8) / 17;
            block[i] = static_cast<std::uint8_t>(lo | (hi << 4));
        }
        // Only stb's colour half is kept; the explicit nibbles replace its interpolated alpha.
        std::memcpy(block + 8, withAlpha + 8, 8);
    } else {
        std::memcpy(block, withAlpha, 16);
    }
}

}  // namespace d3dx_image
