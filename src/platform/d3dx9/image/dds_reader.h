#pragma once
// DDS files: a 128-byte header (magic and surface description) followed by the pixels.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

bool IsDds(const std::uint8_t* data, std::size_t size);
// Header only; false for an unsupported pixel format, a bad size or too few pixel bytes.
bool ReadDdsInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);
// The top level, first face or slice, decoded.
bool DecodeDds(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out);

}  // namespace d3dx_image
