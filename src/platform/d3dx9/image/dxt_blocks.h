#pragma once
// DXT1/DXT3/DXT5 (BC1-3) blocks: 4x4 pixels in 8 or 16 bytes.
#include <cstdint>

namespace d3dx_image {

// Decodes one 4x4 block of `format` into 16 B, G, R, A pixels (row by row).
void DecodeDxtBlock(std::uint32_t format, const std::uint8_t* block, std::uint8_t bgra[64]);
// Encodes 16 B, G, R, A pixels (row by row) as one block of `format` (DXT1, DXT3 or DXT5).
void EncodeDxtBlock(std::uint32_t format, const std::uint8_t bgra[64], std::uint8_t* block);

}  // namespace d3dx_image
