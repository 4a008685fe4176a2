#pragma once
// Targa files: colour-mapped, true-colour and grey pictures, stored or run-length coded,
// with either row order and either column order.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

// Targa has no signature: its header is the only test, so every check that keeps other
// bytes from passing for a picture happens here.
bool ReadTgaInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);
bool DecodeTga(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out);

}  // namespace d3dx_image
