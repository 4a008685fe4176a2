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
// Damaged JPEG scans make the decoder shift its bit buffer by more than 32; x86 masks the
// count, the bits are garbage either way and the decode fails or yields noise. The shift
// check stays on everywhere else.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((no_sanitize("shift-exponent"))), apply_to = function)
#endif
#include <stb_image.h>
#if defined(__clang__)
#pragma clang attribute pop
#endif
