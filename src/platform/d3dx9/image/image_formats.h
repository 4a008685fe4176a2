#pragma once
// Pixel-format, resource-type and file-format codes of the image layer. The numbers are
// Direct3D's own (D3DFORMAT, D3DRESOURCETYPE, D3DXIMAGE_FILEFORMAT), so the texture API
// can pass them through unchanged.
#include <cstdint>
#include <vector>

namespace d3dx_image {

constexpr std::uint32_t FourCC(char a, char b, char c, char d)
{
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

namespace fmt {
constexpr std::uint32_t Unknown = 0;
constexpr std::uint32_t R8G8B8 = 20;
constexpr std::uint32_t A8R8G8B8 = 21;
constexpr std::uint32_t X8R8G8B8 = 22;
constexpr std::uint32_t R5G6B5 = 23;
constexpr std::uint32_t X1R5G5B5 = 24;
constexpr std::uint32_t A1R5G5B5 = 25;
constexpr std::uint32_t A4R4G4B4 = 26;
constexpr std::uint32_t A8 = 28;
constexpr std::uint32_t X4R4G4B4 = 30;
constexpr std::uint32_t A8B8G8R8 = 32;
constexpr std::uint32_t X8B8G8R8 = 33;
constexpr std::uint32_t A16B16G16R16 = 36;
constexpr std::uint32_t P8 = 41;
constexpr std::uint32_t L8 = 50;
constexpr std::uint32_t A8L8 = 51;
constexpr std::uint32_t V8U8 = 60;
constexpr std::uint32_t V16U16 = 64;
constexpr std::uint32_t L16 = 81;
constexpr std::uint32_t DXT1 = FourCC('D', 'X', 'T', '1');
constexpr std::uint32_t DXT2 = FourCC('D', 'X', 'T', '2');
constexpr std::uint32_t DXT3 = FourCC('D', 'X', 'T', '3');
constexpr std::uint32_t DXT4 = FourCC('D', 'X', 'T', '4');
constexpr std::uint32_t DXT5 = FourCC('D', 'X', 'T', '5');
}  // namespace fmt

namespace rtype {
constexpr std::uint32_t Surface = 1;
constexpr std::uint32_t Volume = 2;
constexpr std::uint32_t Texture = 3;
constexpr std::uint32_t VolumeTexture = 4;
constexpr std::uint32_t CubeTexture = 5;
}  // namespace rtype

namespace iff {
constexpr std::uint32_t Bmp = 0;
constexpr std::uint32_t Jpg = 1;
constexpr std::uint32_t Tga = 2;
constexpr std::uint32_t Png = 3;
constexpr std::uint32_t Dds = 4;
}  // namespace iff

// What a file says about its picture before any pixel is decoded.
struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = 1;
    std::uint32_t format = fmt::Unknown;
    std::uint32_t resourceType = rtype::Texture;
    std::uint32_t fileFormat = iff::Bmp;
};

// A decoded picture: rows top first, tightly packed, 4 bytes a pixel in A8R8G8B8's memory
// order (B, G, R, A).
struct Bitmap {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    Bitmap() = default;
    Bitmap(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(std::size_t(w) * h * 4, 0) {}
    std::uint8_t* Row(std::uint32_t y) { return pixels.data() + std::size_t(y) * width * 4; }
    const std::uint8_t* Row(std::uint32_t y) const { return pixels.data() + std::size_t(y) * width * 4; }
};

// Little-endian fields of stored headers and pixels.
inline std::uint32_t ReadLe16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
inline std::uint32_t ReadLe32(const std::uint8_t* p) { return ReadLe16(p) | (ReadLe16(p + 2) << 16); }

// Largest side any file may claim.
constexpr std::uint32_t kMaxImageSide = 16384;
// Most pixels one picture may decode to: as many as the largest texture the device offers
// (8192 x 8192), so a long strip keeps its full side but a small, highly compressed file
// cannot expand to gigabytes of pixels.
constexpr std::uint64_t kMaxImagePixels = std::uint64_t(8192) * 8192;

// True when a claimed size is not empty and within the side and pixel limits.
inline bool ClaimedSizeAllowed(std::uint64_t w, std::uint64_t h)
{
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

// True when a claimed size is allowed and `bytes` stored bytes, each standing for at most
// `pixelsPerByte` pixels (the format's compression bound), can hold it. Checked before
// anything is allocated for the pixels.
inline bool ClaimedSizeFits(std::uint64_t w, std::uint64_t h, std::uint64_t bytes, std::uint64_t pixelsPerByte)
{
    return ClaimedSizeAllowed(w, h) && w * h <= (bytes + 64) * pixelsPerByte;
}

// Bytes of one pixel (or, for block-compressed formats, of one 4x4 block); 0 when unknown.
std::uint32_t BytesPerPixel(std::uint32_t format);
bool IsBlockCompressed(std::uint32_t format);
// Bytes of one row of pixels (of 4x4 blocks for the block formats).
std::uint64_t RowPitch(std::uint32_t format, std::uint32_t width);
// Number of rows RowPitch covers in a picture of `height` pixels.
std::uint32_t RowCount(std::uint32_t format, std::uint32_t height);

}  // namespace d3dx_image
