// Cost of the CPU side of texture loading: scaling a picture to its power-of-two texture
// and converting it to the texture's format, each against copying the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/d3dx9/image/image_scale.h"
#include "platform/d3dx9/image/pixel_convert.h"

namespace {

using namespace d3dx_image;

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
    Bitmap dst(1024, 1024);
    for (auto _ : state) {
        std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size());
        benchmark::DoNotOptimize(dst.pixels.data());
    }
}
BENCHMARK(BM_CopyTextureBytes);

void BM_TriangleScale1000x600To1024(benchmark::State& state)
{
    Bitmap src = Picture(1000, 600);
    for (auto _ : state) benchmark::DoNotOptimize(Resample(src, 1024, 1024, filter::Triangle));
}
BENCHMARK(BM_TriangleScale1000x600To1024);

void BM_UnscaledCopy1000x600To1024(benchmark::State& state)
{
    Bitmap src = Picture(1000, 600);
    for (auto _ : state) benchmark::DoNotOptimize(Resample(src, 1024, 1024, filter::None));
}
BENCHMARK(BM_UnscaledCopy1000x600To1024);

void BM_ConvertTo(benchmark::State& state, std::uint32_t format)
{
    Bitmap src = Picture(1024, 1024);
    std::vector<std::uint8_t> out(RowPitch(format, 1024) * RowCount(format, 1024));
    for (auto _ : state) {
        FromBitmap(src, format, out.data(), RowPitch(format, 1024));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK_CAPTURE(BM_ConvertTo, X8R8G8B8, fmt::X8R8G8B8);
BENCHMARK_CAPTURE(BM_ConvertTo, V8U8, fmt::V8U8);
BENCHMARK_CAPTURE(BM_ConvertTo, DXT1, fmt::DXT1);

}  // namespace
