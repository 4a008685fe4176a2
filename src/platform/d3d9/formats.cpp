/*
 * Describes each supported Direct3D format for upload and sampling, and decodes DXT compression on
 * the CPU. FindFormat looks a format up in one fixed table whose rows give Direct3D's byte sizes,
 * GL storage and upload formats, and the swizzle that makes GL sampling return Direct3D's
 * channels. RowPitch and RowCount give the Direct3D memory layout, counting 4x4 blocks for
 * compressed formats. DecodeBlocks expands a compressed level to RGBA8 bytes for the formats whose
 * uploadFormat is GL_NONE, using DecodeColourBlock for each block's colour half.
 */
#include "platform/d3d9/formats.h"

#include <algorithm>
#include <array>

namespace d3d9gl {

namespace {

// Render-target colour formats with an unused X channel are stored without alpha, so that
// blending reads a target's alpha as one whatever a clear or a draw left in that byte.
const FormatInfo kFormats[] = {
    {D3DFMT_A8R8G8B8, 4, 0, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false},
    {D3DFMT_X8R8G8B8, 4, 0, GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false},
    {D3DFMT_A8B8G8R8, 4, 0, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false},
    {D3DFMT_X8B8G8R8, 4, 0, GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false},
    {D3DFMT_R8G8B8, 3, 0, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false},
    {D3DFMT_R5G6B5, 2, 0, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, true, false},
    {D3DFMT_A1R5G5B5, 2, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_X1R5G5B5, 2, 0, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false},
    {D3DFMT_A4R4G4B4, 2, 0, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_A8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false, false},
    {D3DFMT_L8, 1, 0, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false},
    {D3DFMT_A8L8, 2, 0, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false, false},
    {D3DFMT_V8U8, 2, 0, GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, false, false},
    {D3DFMT_V16U16, 4, 0, GL_RG16_SNORM, GL_RG, GL_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, false, false},
    {D3DFMT_Q8W8V8U8, 4, 0, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_G16R16, 4, 0, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false},
    {D3DFMT_A16B16G16R16, 8, 0, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false},
    {D3DFMT_R16F, 2, 0, GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, false},
    {D3DFMT_G16R16F, 4, 0, GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false},
    {D3DFMT_A16B16G16R16F, 8, 0, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false},
    {D3DFMT_R32F, 4, 0, GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, true, false},
    {D3DFMT_G32R32F, 8, 0, GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, true, false},
    {D3DFMT_A32B32G32R32F, 16, 0, GL_RGBA32F, GL_RGBA, GL_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, true, false},
    {D3DFMT_DXT1, 0, 8, GL_RGBA8, GL_NONE, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_DXT2, 0, 16, GL_RGBA8, GL_NONE, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_DXT3, 0, 16, GL_RGBA8, GL_NONE, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_DXT4, 0, 16, GL_RGBA8, GL_NONE, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_DXT5, 0, 16, GL_RGBA8, GL_NONE, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false},
    {D3DFMT_D24S8, 4, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true},
    {D3DFMT_D24X8, 4, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true},
    {D3DFMT_D16, 2, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true},
    {D3DFMT_D32, 4, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true},
    {D3DFMT_D24X4S4, 4, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true},
    {D3DFMT_D15S1, 2, 0, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, true},
};

// Widens 5- and 6-bit channels to 0-255 with rounding: a red of 16 gives (16*255+15)/31 = 132, and
// a red of 31 gives 255; alpha is always 255.
std::array<std::uint8_t, 4> Rgb565(std::uint16_t c)
{
    std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {std::uint8_t((r * 255 + 15) / 31), std::uint8_t((g * 255 + 31) / 63), std::uint8_t((b * 255 + 15) / 31), 255};
}

std::uint16_t Read16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// The colour half of a DXT block: four colours from two 565 end points and 2-bit indices.
void DecodeColourBlock(const std::uint8_t* block, bool allowTransparent, std::array<std::uint8_t, 4> out[16])
{
    std::uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    std::array<std::uint8_t, 4> palette[4] = {Rgb565(c0), Rgb565(c1), {}, {}};
    // Weighted mean of two palette colours, truncated by integer division; alpha is set opaque.
    auto mix = [&](int a, int b, int wa, int wb, int div) {
        std::array<std::uint8_t, 4> r{};
        for (int k = 0; k < 3; ++k) r[k] = std::uint8_t((palette[a][k] * wa + palette[b][k] * wb) / div);
        r[3] = 255;
        return r;
    };
    // When the first end point is greater, or outside DXT1, slots 2 and 3 lie a third and two
    // thirds of the way between the end points; otherwise DXT1's three-colour mode puts the
    // midpoint in slot 2 and transparent black in slot 3. End reds 255 and 0 give 170 and 85 in
    // the first case.
    if (c0 > c1 || !allowTransparent) {
        palette[2] = mix(0, 1, 2, 1, 3);
        palette[3] = mix(0, 1, 1, 2, 3);
    } else {
        palette[2] = mix(0, 1, 1, 1, 2);
        palette[3] = {0, 0, 0, 0};
    }
    // Thirty-two index bits, two per texel, with texel 0 in the lowest bits; texels run row by row
    // from the block's top-left.
    std::uint32_t bits = std::uint32_t(block[4]) | (std::uint32_t(block[5]) << 8) | (std::uint32_t(block[6]) << 16) |
                         (std::uint32_t(block[7]) << 24);
    for (int i = 0; i < 16; ++i) out[i] = palette[(bits >> (2 * i)) & 3];
}

} // namespace

// Linear search of the table; a format absent from it yields null.
const FormatInfo* FindFormat(D3DFORMAT format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

// For a compressed format a row is a row of blocks: DXT1 at width 10 takes (10+3)/4 = 3 blocks of
// 8 bytes, 24 bytes, and widths 0 to 4 all take one block. Otherwise it is width times bytes per
// pixel, 40 for A8R8G8B8 at width 10.
UINT RowPitch(const FormatInfo& info, UINT width)
{
    if (info.blockBytes) return std::max(1u, (width + 3) / 4) * info.blockBytes;
    return width * info.bytesPerPixel;
}

// Block rows round up the same way, with at least one even for a height of 0.
UINT RowCount(const FormatInfo& info, UINT height)
{
    if (info.blockBytes) return std::max(1u, (height + 3) / 4);
    return height;
}

void DecodeBlocks(const FormatInfo& info, const std::uint8_t* blocks, UINT width, UINT height,
                  std::vector<std::uint8_t>* rgba)
{
    // The output holds exactly width*height texels, zero-filled first, so blocks overhanging the
    // edge are cropped; the input must hold bx*by blocks laid out row by row.
    rgba->assign(size_t(width) * height * 4, 0);
    UINT bx = std::max(1u, (width + 3) / 4), by = std::max(1u, (height + 3) / 4);
    bool dxt1 = info.format == D3DFMT_DXT1;
    // DXT2 takes the DXT3 path, and DXT4 the DXT5 path below.
    bool dxt3 = info.format == D3DFMT_DXT2 || info.format == D3DFMT_DXT3;
    for (UINT j = 0; j < by; ++j) {
        for (UINT i = 0; i < bx; ++i) {
            const std::uint8_t* block = blocks + (size_t(j) * bx + i) * info.blockBytes;
            std::array<std::uint8_t, 4> texels[16];
            // DXT1 blocks are the 8-byte colour half alone and may use its transparent mode; in
            // the 16-byte formats the colour half follows 8 bytes of alpha and always uses four
            // colours.
            DecodeColourBlock(dxt1 ? block : block + 8, dxt1, texels);
            if (dxt3) {
                for (int t = 0; t < 16; ++t) {
                    // Explicit 4-bit alpha, two texels a byte, with the even texel in the low
                    // nibble; multiplying by 17 spreads 0-15 over 0-255 exactly, 15 becoming 255.
                    int nibble = (block[t / 2] >> ((t & 1) * 4)) & 15;
                    texels[t][3] = std::uint8_t(nibble * 17);
                }
            } else if (!dxt1) {
                // Interpolated alpha from two end values and 3-bit indices held in bytes 2-7.
                std::uint8_t a0 = block[0], a1 = block[1];
                std::uint8_t alphas[8] = {a0, a1};
                // a0 greater than a1 gives six steps between them (a0 210 and a1 0 give 180, 150,
                // 120, 90, 60, 30); otherwise there are four steps, then 0 and 255 at indices 6
                // and 7.
                if (a0 > a1) {
                    for (int k = 1; k < 7; ++k) alphas[k + 1] = std::uint8_t(((7 - k) * a0 + k * a1) / 7);
                } else {
                    for (int k = 1; k < 5; ++k) alphas[k + 1] = std::uint8_t(((5 - k) * a0 + k * a1) / 5);
                    alphas[6] = 0;
                    alphas[7] = 255;
                }
                std::uint64_t bits = 0;
                // Gathers the 48 index bits into one word, since a texel's 3-bit index may cross a
                // byte boundary.
                for (int k = 0; k < 6; ++k) bits |= std::uint64_t(block[2 + k]) << (8 * k);
                for (int t = 0; t < 16; ++t) texels[t][3] = alphas[(bits >> (3 * t)) & 7];
            }
            for (int t = 0; t < 16; ++t) {
                UINT x = i * 4 + t % 4, y = j * 4 + t / 4;
                // Texels beyond a level narrower or shorter than 4 are dropped.
                if (x >= width || y >= height) continue;
                std::uint8_t* out = rgba->data() + (size_t(y) * width + x) * 4;
                for (int k = 0; k < 4; ++k) out[k] = texels[t][k];
            }
        }
    }
}

} // namespace d3d9gl
