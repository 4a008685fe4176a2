#pragma once
// PNG decoding and writing for the window layer (icons) and the framework (frame capture).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace win32 {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, top row first
};

// False for data that is not a PNG image.
bool DecodePng(std::span<const std::uint8_t> data, RgbaImage& image);
// Writes rows of RGB bytes, top row first.
bool WritePngRgb(const std::string& path, int width, int height, const std::uint8_t* rgb);
// Writes rows of RGBA bytes, top row first, compressed harder: for pictures made once and shipped.
bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba);

}  // namespace win32
