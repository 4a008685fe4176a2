#pragma once
// JPEG files through libjpeg-turbo, a decoder built and fuzzed for hostile input.
#include <cstddef>
#include <cstdint>

#include "platform/d3dx9/image/image_formats.h"

namespace d3dx_image {

bool IsJpeg(const std::uint8_t* data, std::size_t size);
// Header only: false when the headers do not parse or claim more than the bytes can hold.
bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info);
// False for any damage the decoder notices, warnings included (a cut scan, bad Huffman codes).
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out);

}  // namespace d3dx_image
