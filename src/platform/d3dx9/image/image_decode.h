#pragma once
// Image files in memory: PNG, JPEG, BMP, TGA, and DDS (DXT1/3/5 and plain formats).
// Sizes claimed by a file are checked against the side limit and against what its bytes
// can hold before anything is allocated for the pixels.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

// What the file says about its picture, as D3DX reports it. False when the bytes are no
// image this layer reads, or claim a size they cannot hold.
bool ReadImageInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);

// The picture's top level (the first face of a cube map, the first slice of a volume),
// with its info. False, with `out` untouched, when the bytes do not decode.
bool DecodeImage(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out);

}  // namespace d3dx_image
