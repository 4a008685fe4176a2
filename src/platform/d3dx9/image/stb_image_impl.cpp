// The one compiled copy of the image decoder library, limited to the file kinds read here.
#include <cstddef>
#include <cstring>

namespace {
// The library copies zero bytes from a null buffer on some empty inputs; skip those.
inline void* CopyBytes(void* to, const void* from, std::size_t n) { return n ? std::memcpy(to, from, n) : to; }
}  // namespace
#define memcpy CopyBytes

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
