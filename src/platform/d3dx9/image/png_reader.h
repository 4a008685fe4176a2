#pragma once
// PNG files through libpng's simplified reader, which checks every chunk's CRC and the
// zlib stream.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

bool IsPng(const std::uint8_t* data, std::size_t size);
// Header only: false when the header does not parse or claims more than the bytes can hold.
bool ReadPngInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);
bool DecodePng(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out);

}  // namespace d3dx_image
