/*
 * Reads DDS headers and decodes the top level of the file. The pixel format comes either from a
 * FourCC code or from a table of bit counts and channel masks. ReadDdsInfo checks the format, the
 * size limits and that the bytes hold the whole top level. DecodeDds calls it first and then hands
 * the rows that follow the header to ToBitmap. Neither function writes to `info` unless every
 * check passes.
 */
#include "platform/d3dx9/image/dds_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/d3dx9/image/pixel_convert.h"

namespace d3dx_image {
namespace {

constexpr std::size_t kHeaderBytes = 128;  // magic + 124-byte surface description

constexpr std::uint32_t kFlagMipCount = 0x20000;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kCaps2Cube = 0x200;
constexpr std::uint32_t kCaps2Volume = 0x200000;

constexpr std::uint32_t kPfAlphaPixels = 0x1;
constexpr std::uint32_t kPfAlpha = 0x2;
constexpr std::uint32_t kPfFourCC = 0x4;
constexpr std::uint32_t kPfRgb = 0x40;
constexpr std::uint32_t kPfLuminance = 0x20000;
constexpr std::uint32_t kPfBumpDuDv = 0x80000;

// Uncompressed layouts by their kind, bit count and channel masks (alpha mask 0 when the
// file marks no alpha).
struct MaskedFormat {
    std::uint32_t kind;
    std::uint32_t bits, r, g, b, a;
    std::uint32_t format;
};
// An entry matches only when the flags contain its kind and all five numbers are equal. Because
// the alpha mask is part of the key, an alpha mask of 0 selects the X variant of a format.
constexpr MaskedFormat kMasked[] = {
    {kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, fmt::A8R8G8B8},
    {kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0, fmt::X8R8G8B8},
    {kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, fmt::A8B8G8R8},
    {kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0, fmt::X8B8G8R8},
    {kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0, fmt::R8G8B8},
    {kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0, fmt::R5G6B5},
    {kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, fmt::A1R5G5B5},
    {kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0, fmt::X1R5G5B5},
    {kPfRgb, 16, 0xF00, 0xF0, 0xF, 0xF000, fmt::A4R4G4B4},
    {kPfRgb, 16, 0xF00, 0xF0, 0xF, 0, fmt::X4R4G4B4},
    {kPfLuminance, 8, 0xFF, 0, 0, 0, fmt::L8},
    {kPfLuminance, 16, 0xFF, 0, 0, 0xFF00, fmt::A8L8},
    {kPfLuminance, 16, 0xFFFF, 0, 0, 0, fmt::L16},
    {kPfAlpha, 8, 0, 0, 0, 0xFF, fmt::A8},
    {kPfBumpDuDv, 16, 0xFF, 0xFF00, 0, 0, fmt::V8U8},
    {kPfBumpDuDv, 32, 0xFFFF, 0xFFFF0000, 0, 0, fmt::V16U16},
};

// pf points at the pixel-format block, 76 bytes into the file: flags at +4, FourCC at +8, bit
// count at +12, then the R, G, B and A masks. A FourCC code is accepted when BytesPerPixel knows
// it, but P8 is refused even though it has a size.
std::uint32_t PixelFormat(const std::uint8_t* pf)
{
    std::uint32_t flags = ReadLe32(pf + 4);
    if (flags & kPfFourCC) {
        std::uint32_t code = ReadLe32(pf + 8);
        // Block formats by name; plain formats may also be named by their number.
        return BytesPerPixel(code) != 0 && code != fmt::P8 ? code : fmt::Unknown;
    }
    std::uint32_t bits = ReadLe32(pf + 12);
    std::uint32_t r = ReadLe32(pf + 16), g = ReadLe32(pf + 20), b = ReadLe32(pf + 24);
    // A file that marks no alpha is matched with alpha mask 0, whatever its alpha field holds.
    std::uint32_t a = (flags & (kPfAlphaPixels | kPfAlpha)) ? ReadLe32(pf + 28) : 0;
    for (const auto& m : kMasked) {
        if ((flags & m.kind) && m.bits == bits && m.r == r && m.g == g && m.b == b && m.a == a) return m.format;
    }
    return fmt::Unknown;
}

// The number of halvings that bring the largest side down to 1, plus one. For example, 256 x 64 x
// 1 gives 9 levels (256, 128, ..., 1).
std::uint32_t FullChainLength(std::uint32_t w, std::uint32_t h, std::uint32_t d)
{
    std::uint32_t side = std::max({w, h, d}), levels = 1;
    while (side > 1) {
        side /= 2;
        ++levels;
    }
    return levels;
}

}  // namespace

bool IsDds(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && std::memcmp(data, "DDS ", 4) == 0;
}

bool ReadDdsInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    // The second field must be 124, the size of the surface description. The check on kHeaderBytes
    // also makes the later `size - kHeaderBytes` safe.
    if (!IsDds(data, size) || size < kHeaderBytes || ReadLe32(data + 4) != 124) return false;
    ImageInfo result;
    std::uint32_t flags = ReadLe32(data + 8);
    result.height = ReadLe32(data + 12);
    result.width = ReadLe32(data + 16);
    std::uint32_t caps2 = ReadLe32(data + 112);
    // Depth is read only when both the depth flag and the volume cap are set; otherwise it is 1.
    result.depth = (flags & kFlagDepth) && (caps2 & kCaps2Volume) ? ReadLe32(data + 24) : 1;
    result.format = PixelFormat(data + 76);
    result.fileFormat = iff::Dds;
    // When both bits are set, the volume cap takes precedence over the cube cap.
    result.resourceType = (caps2 & kCaps2Volume) ? rtype::VolumeTexture
                          : (caps2 & kCaps2Cube) ? rtype::CubeTexture
                                                 : rtype::Texture;
    if (result.format == fmt::Unknown) return false;
    // Depth is held only to the side limit; the pixel limit covers width times height.
    if (!ClaimedSizeAllowed(result.width, result.height) || result.depth == 0 || result.depth > kMaxImageSide)
        return false;
    std::uint32_t stored = (flags & kFlagMipCount) ? ReadLe32(data + 28) : 1;
    // A stored count of 0 becomes 1, and a count above the full chain is cut to it. For example,
    // 20 levels for 256 x 64 becomes 9.
    result.mipLevels = std::clamp<std::uint32_t>(stored, 1, FullChainLength(result.width, result.height, result.depth));
    // The top level must be there in full.
    std::uint64_t topBytes = RowPitch(result.format, result.width) * RowCount(result.format, result.height);
    // Only the top level is checked; further mips, faces and slices are not required to be
    // present.
    if (topBytes > size - kHeaderBytes) return false;
    info = result;
    return true;
}

bool DecodeDds(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    ImageInfo header;
    if (!ReadDdsInfo(data, size, header)) return false;
    // The top level starts directly after the 128-byte header, with rows RowPitch bytes apart.
    if (!ToBitmap(data + kHeaderBytes, RowPitch(header.format, header.width), header.format, header.width,
                  header.height, out))
        return false;
    info = header;
    return true;
}

}  // namespace d3dx_image
