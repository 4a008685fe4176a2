#pragma once
// Conversion of pixel rows between the stored formats and the B, G, R, A bytes of a Bitmap.
// Signed formats (V8U8, V16U16) take red and green as their u and v, mapped from [0, 1] to
// [-1, 1], which is how an unsigned normal map becomes a bump map.
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

// True when rows of this (non-block) format can be converted both ways.
bool CanConvert(std::uint32_t format);

// `width` pixels of `format` at src into 4 bytes each at bgra. False for an unknown format.
bool RowToBgra(const std::uint8_t* src, std::uint32_t format, std::uint32_t width, std::uint8_t* bgra);
// `width` B, G, R, A pixels into `format` at dst. False for an unknown format.
bool RowFromBgra(const std::uint8_t* bgra, std::uint32_t width, std::uint32_t format, std::uint8_t* dst);

// A picture's pixels at src (rows `pitch` bytes apart) into a new bitmap; block formats are
// decoded. False (and the bitmap untouched) for an unknown format.
bool ToBitmap(const std::uint8_t* src, std::uint64_t pitch, std::uint32_t format, std::uint32_t width,
              std::uint32_t height, Bitmap& out);
// A bitmap written into `format` at dst, rows `pitch` bytes apart. Block formats are encoded.
bool FromBitmap(const Bitmap& bitmap, std::uint32_t format, std::uint8_t* dst, std::uint64_t pitch);

// The format a texture takes when the caller leaves the choice to the file: the file's own
// format where a texture can hold it, else the closest one that keeps its channels.
std::uint32_t TextureFormatFor(std::uint32_t fileFormat);

}  // namespace d3dx_image
