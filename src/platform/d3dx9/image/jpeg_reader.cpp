#include "platform/d3dx9/image/jpeg_reader.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

namespace d3dx_image {
namespace {

// A DC-only progressive scan can spend one bit on a block of 64 pixels, with every
// component's blocks sharing the byte: about 1024 pixels a byte at most.
constexpr std::uint64_t kPixelsPerByte = 1024;

// A damaged file must fail rather than decode to grey; a progressive file with thousands of
// tiny scans must not keep the decoder busy for minutes.
constexpr int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

struct HandleFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, HandleFree>;

struct Header {
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
};

bool ReadHeader(tjhandle handle, const std::uint8_t* data, std::size_t size, Header& h)
{
    if (size > ULONG_MAX) return false;
    if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(size), &h.width, &h.height, &h.subsampling,
                            &h.colourspace) != 0)
        return false;
    return ClaimedSizeFits(std::uint64_t(h.width > 0 ? h.width : 0), std::uint64_t(h.height > 0 ? h.height : 0),
                           size, kPixelsPerByte);
}

ImageInfo InfoOf(const Header& h)
{
    ImageInfo info;
    info.width = static_cast<std::uint32_t>(h.width);
    info.height = static_cast<std::uint32_t>(h.height);
    info.format = h.colourspace == TJCS_GRAY ? fmt::L8 : fmt::X8R8G8B8;
    info.fileFormat = iff::Jpg;
    return info;
}

// Four-channel files as Adobe writes them: inverted ink, so each colour channel times the
// black channel gives the light left.
void CmykToBgra(Bitmap& b)
{
    for (std::size_t i = 0; i < b.pixels.size(); i += 4) {
        std::uint8_t* p = b.pixels.data() + i;
        const unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        p[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
        p[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
        p[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
        p[3] = 255;
    }
}

}  // namespace

bool IsJpeg(const std::uint8_t* data, std::size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, ImageInfo& info)
{
    Decompressor handle(tjInitDecompress());
    Header h;
    if (!handle || !ReadHeader(handle.get(), data, size, h)) return false;
    info = InfoOf(h);
    return true;
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, ImageInfo& info, Bitmap& out)
{
    Decompressor handle(tjInitDecompress());
    Header h;
    if (!handle || !ReadHeader(handle.get(), data, size, h)) return false;
    const ImageInfo header = InfoOf(h);
    Bitmap result(header.width, header.height);
    const bool cmyk = h.colourspace == TJCS_CMYK || h.colourspace == TJCS_YCCK;
    if (tjDecompress2(handle.get(), data, static_cast<unsigned long>(size), result.pixels.data(), h.width,
                      h.width * 4, h.height, cmyk ? TJPF_CMYK : TJPF_BGRA, kDecodeFlags) != 0)
        return false;
    if (cmyk) CmykToBgra(result);
    info = header;
    out = std::move(result);
    return true;
}

}  // namespace d3dx_image
