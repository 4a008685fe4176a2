// Cost of the CPU side of texture loading: scaling a picture to its power-of-two texture
// and converting it to the texture's format, each against copying the same bytes; and
// decoding a 1024 x 768 JPEG and a PNG of the same picture, each against the single-header
// decoder the layer used before (built here only as the baseline).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3dx9/image/image_decode.h"
#include "platform/d3dx9/image/image_scale.h"
#include "platform/d3dx9/image/pixel_convert.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

using namespace d3dx_image;

// Fills the byte buffer with a ramp of step 7 that the i / 4096 term shifts every 4096 bytes, so
// the data does not repeat with a short period.
Bitmap Picture(std::uint32_t w, std::uint32_t h)
{
    Bitmap b(w, h);
    for (std::size_t i = 0; i < b.pixels.size(); ++i) b.pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
    return b;
}

// Baseline: one copy of the texture's bytes.
void BM_CopyTextureBytes(benchmark::State& state)
{
    Bitmap src = Picture(1024, 1024);
    // Allocated outside the loop so only the copy is timed.
    Bitmap dst(1024, 1024);
    for (auto _ : state) {
        std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size());
        // Keeps the compiler from dropping the copy, whose result is otherwise never read.
        benchmark::DoNotOptimize(dst.pixels.data());
    }
}
BENCHMARK(BM_CopyTextureBytes);

void BM_TriangleScale1000x600To1024(benchmark::State& state)
{
    Bitmap src = Picture(1000, 600);
    // Resample returns a new bitmap each iteration, so building the result is part of the time;
    // 1000 x 600 is a power of two in neither direction.
    for (auto _ : state) benchmark::DoNotOptimize(Resample(src, 1024, 1024, filter::Triangle));
}
BENCHMARK(BM_TriangleScale1000x600To1024);

// The texture cache's usual case: a 4:3 picture whose width is already a power of two.
void BM_TriangleScale1024x768To1024(benchmark::State& state)
{
    Bitmap src = Picture(1024, 768);
    for (auto _ : state) benchmark::DoNotOptimize(Resample(src, 1024, 1024, filter::Triangle));
}
BENCHMARK(BM_TriangleScale1024x768To1024);

void BM_UnscaledCopy1000x600To1024(benchmark::State& state)
{
    Bitmap src = Picture(1000, 600);
    // Same source and target size as the triangle case, with filter::None, so the difference is
    // the filtering work.
    for (auto _ : state) benchmark::DoNotOptimize(Resample(src, 1024, 1024, filter::None));
}
BENCHMARK(BM_UnscaledCopy1000x600To1024);

void BM_ConvertTo(benchmark::State& state, std::uint32_t format)
{
    Bitmap src = Picture(1024, 1024);
    // Sized from the library's own pitch and row count for the format, so each captured format
    // gets the buffer size its conversion writes.
    std::vector<std::uint8_t> out(RowPitch(format, 1024) * RowCount(format, 1024));
    for (auto _ : state) {
        FromBitmap(src, format, out.data(), RowPitch(format, 1024));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK_CAPTURE(BM_ConvertTo, X8R8G8B8, fmt::X8R8G8B8);
BENCHMARK_CAPTURE(BM_ConvertTo, V8U8, fmt::V8U8);
BENCHMARK_CAPTURE(BM_ConvertTo, DXT1, fmt::DXT1);

// A photograph-like 1024 x 768 RGB picture: smooth gradients, soft rings and fine texture,
// so both codecs do realistic work.
std::vector<std::uint8_t> Photo()
{
    // 1024 x 768 x 3 = 2,359,296 bytes of interleaved RGB.
    constexpr int w = 1024, h = 768;
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
    // Linear congruential state advanced once per pixel; grain takes 4 bits of it, 0 to 15,
    // centred to -7.5 to 7.5.
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            // Rings centred at (400, 300); one sine period spans 2π x 23, about 144.5 pixels of
            // radius.
            const double ring = std::sin(std::hypot(x - 400.0, y - 300.0) / 23.0);
            const double grain = double((noise >> 16) & 15) - 7.5;
            const double r = 120 + 80 * ring + 40.0 * x / w + grain;
            const double g = 90 + 60 * std::sin(x / 57.0) * std::cos(y / 43.0) + 50.0 * y / h + grain;
            const double b = 140 - 70 * ring + 30 * std::sin((x + y) / 90.0) + grain;
            std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
            // Clamping before the cast makes out-of-range values saturate at 0 or 255 instead of
            // wrapping.
            p[0] = static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
            p[1] = static_cast<std::uint8_t>(std::clamp(g, 0.0, 255.0));
            p[2] = static_cast<std::uint8_t>(std::clamp(b, 0.0, 255.0));
        }
    }
    return rgb;
}

// Write callback for stb: the encoder may call it several times, and each chunk is appended to the
// vector passed as context.
void Append(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

const std::vector<std::uint8_t>& PhotoFile(bool jpeg)
{
    // Encoded once on the first call and shared, so both decoders read identical files; index 0
    // holds the PNG, index 1 the JPEG at quality 85.
    static const std::array<std::vector<std::uint8_t>, 2> files = [] {
        const std::vector<std::uint8_t> rgb = Photo();
        std::vector<std::uint8_t> png, jpg;
        stbi_write_png_to_func(Append, &png, 1024, 768, 3, rgb.data(), 1024 * 3);
        stbi_write_jpg_to_func(Append, &jpg, 1024, 768, 3, rgb.data(), 85);
        return std::array<std::vector<std::uint8_t>, 2>{png, jpg};
    }();
    return files[jpeg ? 1 : 0];
}

// Baseline: the previous decoder, to the same four bytes a pixel.
void BM_BaselineDecode(benchmark::State& state, bool jpeg)
{
    const auto& file = PhotoFile(jpeg);
    for (auto _ : state) {
        int w = 0, h = 0, comp = 0;
        // Freed inside the loop so allocation and release are timed, as BM_Decode's bitmap is also
        // destroyed every iteration.
        stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &comp, 4);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    // Counts encoded file bytes, so the rate is input throughput; the JPEG and PNG files differ in
    // size, so compare codecs by time.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK_CAPTURE(BM_BaselineDecode, Jpeg1024x768, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BaselineDecode, Png1024x768, false)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state, bool jpeg)
{
    const auto& file = PhotoFile(jpeg);
    for (auto _ : state) {
        ImageInfo info;
        Bitmap bitmap;
        // SkipWithError marks the run skipped, and the loop ends at its next check.
        if (!DecodeImage(file.data(), file.size(), info, bitmap)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(bitmap.pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK_CAPTURE(BM_Decode, Jpeg1024x768, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode, Png1024x768, false)->Unit(benchmark::kMillisecond);

}  // namespace
