#include "platform/win32/png_files.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace win32 {

bool DecodePng(std::span<const std::uint8_t> data, RgbaImage& image)
{
    if (data.empty() || data.size() > 0x7FFFFFFF) return false;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data.data(), static_cast<int>(data.size()), &image.width, &image.height,
                                            &channels, 4);
    if (!pixels) return false;
    image.pixels.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 4);
    stbi_image_free(pixels);
    return true;
}

bool WritePngRgb(const std::string& path, int width, int height, const std::uint8_t* rgb)
{
    stbi_write_png_compression_level = 2;  // frames are many and large: favour speed
    return stbi_write_png(path.c_str(), width, height, 3, rgb, width * 3) != 0;
}

}  // namespace win32
