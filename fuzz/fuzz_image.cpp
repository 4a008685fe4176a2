// Image files from untrusted bytes: header reading, decoding and conversion to the texture
// format the file would get.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3dx9/image/image_decode.h"
#include "platform/d3dx9/image/image_scale.h"
#include "platform/d3dx9/image/pixel_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace d3dx_image;
    ImageInfo info;
    if (!ReadImageInfo(data, size, info)) return 0;
    Bitmap bitmap;
    if (!DecodeImage(data, size, info, bitmap)) return 0;
    // Bitmaps larger than 256 on either side are dropped before resampling, so the padded copy and
    // the stored buffer stay small.
    if (bitmap.width > 256 || bitmap.height > 256) return 0;
    const std::uint32_t format = TextureFormatFor(info.format);
    // Each side is rounded up to a power of two with no filtering, the padding a texture of this
    // format would get.
    Bitmap padded = Resample(bitmap, RoundUpToPowerOfTwo(bitmap.width), RoundUpToPowerOfTwo(bitmap.height), filter::None);
    // The buffer is sized by the same row pitch that FromBitmap is then given, times the format's
    // row count.
    std::vector<std::uint8_t> stored(RowPitch(format, padded.width) * RowCount(format, padded.height));
    FromBitmap(padded, format, stored.data(), RowPitch(format, padded.width));
    return 0;
}
