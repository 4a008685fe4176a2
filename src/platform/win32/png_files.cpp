/*
 * Decodes PNG data through the d3dx image reader into an RgbaImage, and writes RGB or RGBA rows as
 * PNG files with stb_image_write. The stb writer is compiled here as a static implementation, with
 * two GCC warnings silenced around its header.
 */
#include "platform/win32/png_files.h"

#include <utility>

#include "platform/d3dx9/image/png_reader.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace win32 {

bool DecodePng(std::span<const std::uint8_t> data, RgbaImage& image)
{
    d3dx_image::ImageInfo info;
    d3dx_image::Bitmap bitmap;
    if (!d3dx_image::DecodePng(data.data(), data.size(), info, bitmap)) return false;
    image.width = static_cast<int>(bitmap.width);
    image.height = static_cast<int>(bitmap.height);
    image.pixels = std::move(bitmap.pixels);
    // Swaps bytes 0 and 2 of every 4-byte pixel to reach the RGBA order that RgbaImage holds.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) std::swap(image.pixels[i], image.pixels[i + 2]);
    return true;
}

bool WritePngRgb(const std::string& path, int width, int height, const std::uint8_t* rgb)
{
    // The compression level is a library global, so each writer sets its own before every call.
    // The row stride is width times channels: rows packed with no padding.
    stbi_write_png_compression_level = 2;  // frames are many and large: favour speed
    return stbi_write_png(path.c_str(), width, height, 3, rgb, width * 3) != 0;
}

bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba)
{
    stbi_write_png_compression_level = 8;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) != 0;
}

}  // namespace win32
