#pragma once
// Resampling of bitmaps by D3DX's filter kinds, mip levels, and normal maps from heights.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

// The filter kind is the low byte of a D3DX filter word.
namespace filter {
constexpr std::uint32_t None = 1;
constexpr std::uint32_t Point = 2;
constexpr std::uint32_t Linear = 3;
constexpr std::uint32_t Triangle = 4;
constexpr std::uint32_t Box = 5;
constexpr std::uint32_t KindMask = 0xFF;
}  // namespace filter

// Smallest power of two not below v (v >= 1).
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t v);

// `src` brought to w x h. None copies it unscaled into the top-left corner and leaves the
// rest transparent black (cutting off what does not fit); Point takes the nearest pixel;
// Linear interpolates; Triangle and Box weigh every source pixel the destination pixel
// covers (a tent as wide as the scale factor). Edges are clamped.
Bitmap Resample(const Bitmap& src, std::uint32_t w, std::uint32_t h, std::uint32_t filterKind);

// What Resample gives for a filter other than None and a source with pixels, written as
// rows of w four-byte pixels `pitch` bytes apart at out (B, G, R, A: the bytes of an
// A8R8G8B8 level), so a texture's level can take it without a picture in between.
void ScaleInto(const Bitmap& src, std::uint32_t w, std::uint32_t h, std::uint32_t filterKind, std::uint8_t* out,
               std::size_t pitch);

// The next level of a mip chain: half the size (at least 1), each pixel the average of the
// 2x2 (or 2x1) pixels it covers.
Bitmap HalveForMip(const Bitmap& src);

// Channel bits of a height source.
namespace channel {
constexpr std::uint32_t Red = 1;
constexpr std::uint32_t Blue = 2;
constexpr std::uint32_t Green = 4;
constexpr std::uint32_t Alpha = 8;
constexpr std::uint32_t Luminance = 16;
}  // namespace channel

namespace normalmap {
constexpr std::uint32_t MirrorU = 0x10000;
constexpr std::uint32_t MirrorV = 0x20000;
constexpr std::uint32_t InvertSign = 0x80000;
}  // namespace normalmap

// A normal per pixel from the heights in the chosen channels (0..1, averaged when several
// are chosen) times `amplitude`, by central differences; neighbours wrap round the edges
// unless mirrored. Stored as unsigned (n + 1) / 2 in red, green and blue, alpha opaque.
Bitmap ComputeNormalMap(const Bitmap& heights, std::uint32_t channels, float amplitude, std::uint32_t flags);

}  // namespace d3dx_image
