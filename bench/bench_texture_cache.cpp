// A project's worth of pictures (40 PNG files of 1024 x 768) made into textures through the
// texture cache, as against decoding the same files with the image decoder alone. The cache
// reads, decodes, scales to the power-of-two texture and uploads; the ratio of the two rates
// is what the cache adds to the decoding every picture needs anyway.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/image/image_decode.h"
#include "platform/win32/png_files.h"
#include "player/render/render_device.h"
#include "player/resources/texture_cache.h"

namespace {

constexpr int kPictures = 40;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// The pictures on disk and a headless device, shared by every benchmark of the run.
struct Pictures {
    std::filesystem::path folder;
    std::vector<std::filesystem::path> files;
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;

    Pictures()
    {
        setenv("MORVELIN_HEADLESS", "1", 0);
        folder = std::filesystem::temp_directory_path() / ("morvelin_bench_pictures_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kHeight * 3);
        for (int i = 0; i < kPictures; ++i) {
            // Smooth gradients with a little texture, different in every picture.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    std::uint8_t* p = &rgb[(std::size_t(y) * kWidth + x) * 3];
                    p[0] = std::uint8_t(x / 4 + i * 5);
                    p[1] = std::uint8_t(y / 3 + ((x * 7 + y * 13) & 15));
                    p[2] = std::uint8_t((x + y) / 7 + i * 11);
                }
            files.push_back(folder / ("picture" + std::to_string(i) + ".png"));
            win32::WritePngRgb(files.back().string(), kWidth, kHeight, rgb.data());
        }
        d3d = ComPtr<IDirect3D9>::Attach(Direct3DCreate9(D3D_SDK_VERSION));
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 48;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (d3d && d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                     &pp, device.ReleaseAndGetAddressOf()) == D3D_OK)
            SetRenderDevice(device.Get());
    }
    ~Pictures()
    {
        SetRenderDevice(nullptr);
        std::filesystem::remove_all(folder);
    }
};

Pictures& ThePictures()
{
    static Pictures pictures;
    return pictures;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Baseline: each file read and decoded, nothing more.
void BM_DecodePicturesOnly(benchmark::State& state)
{
    Pictures& pictures = ThePictures();
    for (auto _ : state) {
        for (const auto& file : pictures.files) {
            const std::vector<std::uint8_t> bytes = ReadFile(file);
            d3dx_image::ImageInfo info;
            d3dx_image::Bitmap bitmap;
            if (!d3dx_image::DecodeImage(bytes.data(), bytes.size(), info, bitmap)) state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(bitmap.pixels.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_DecodePicturesOnly)->Unit(benchmark::kMillisecond);

// A new cache each round, so every picture is made: read, decoded, scaled, uploaded.
void BM_LoadPicturesThroughCache(benchmark::State& state)
{
    Pictures& pictures = ThePictures();
    if (!pictures.device) state.SkipWithError("no device");
    for (auto _ : state) {
        TextureCache cache;
        for (const auto& file : pictures.files) {
            ResourceFileRecord record;
            record.SetPath(file.u16string());
            const TextureRef made = cache.GetTexture(record);
            if (!made.texture) state.SkipWithError("texture failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_LoadPicturesThroughCache)->Unit(benchmark::kMillisecond);

// Every picture named again: the cache's answer.
void BM_CachedPicturesAgain(benchmark::State& state)
{
    Pictures& pictures = ThePictures();
    if (!pictures.device) state.SkipWithError("no device");
    TextureCache cache;
    std::vector<ResourceFileRecord> records(pictures.files.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i].SetPath(pictures.files[i].u16string());
        cache.GetTexture(records[i]);
    }
    for (auto _ : state)
        for (const ResourceFileRecord& record : records) benchmark::DoNotOptimize(cache.GetTexture(record).texture.Get());
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_CachedPicturesAgain);

}  // namespace
