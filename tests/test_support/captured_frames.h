#pragma once
// Frames the player captured as PNG files, compared pixel by pixel.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/png_files.h"

inline std::vector<std::uint8_t> ReadCapturedFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The pixels whose red, green or blue differ by more than 8 between two captured frames, or
// -1 when either does not decode or their sizes differ.
inline long DifferingPixels(const std::filesystem::path& first, const std::filesystem::path& second)
{
    win32::RgbaImage a, b;
    if (!win32::DecodePng(ReadCapturedFile(first), a) || !win32::DecodePng(ReadCapturedFile(second), b) ||
        a.pixels.size() != b.pixels.size())
        return -1;
    long changed = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 8) {
                ++changed;
                break;
            }
    return changed;
}
