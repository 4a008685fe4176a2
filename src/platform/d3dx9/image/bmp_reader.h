#pragma once
// Windows bitmaps: 1, 4 and 8-bit paletted rows (also run-length coded), 16, 24 and 32-bit
// rows with the default layout or channel masks, bottom-up or top-down, with the core,
// info or later headers.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

bool IsBmp(const std::uint8_t* data, std::size_t size);
// Header only: false for an unsupported layout, a palette or pixel rows the bytes do not
// hold, or a size beyond the limits.
bool ReadBmpInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out);

}  // namespace d3dx_image
