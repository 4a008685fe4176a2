// Per-frame cost of a grass object against a plain baseline measured in the same run:
// - baseline: a loop that sways 10,000 blades (the same wave and lean, the root kept) and
//   writes their four coloured, textured vertices into a buffer made once;
// - 10,000 grass blades of one sprite array stepped through the control and built into the
//   array's vertex buffer on the headless device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "headless_device.h"
#include "player/player_readers.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/grass_constructor.h"
#include "sprites/particle_geom_array.h"
#include "sprites/sprite_geometry.h"

namespace {

constexpr int kBlades = 10000;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;
constexpr float kHalf = 12.0f;

void BM_PlainGrassVertexLoop(benchmark::State& state)
{
    struct Blade {
        float root, x, phase;
    };
    std::vector<Blade> blades(kBlades);
    for (int i = 0; i < kBlades; ++i) {
        const float root = float(i % 1280);
        blades[std::size_t(i)] = {root, root, float(i % 7) * 0.2f};
    }
    std::vector<DX_V::PCT> vertices(4 * kBlades);
    float time = 0.0f;
    for (auto _ : state) {
        time += kFrameStep;
        DX_V::PCT* v = vertices.data();
        for (Blade& b : blades) {
            const float lean = LeanOfSway(std::sin(time + b.phase + 2.0f * kSpritePi * b.x / kWidth), 3.0f);
            b.x = b.root - kHalf * lean;
            const float y = kHeight - kHalf;
            const float yx = lean * kHalf;
            v[0] = {b.x - kHalf + yx, y + kHalf, 0, 0xFFFFFFFF, 0, 1};
            v[1] = {b.x - kHalf - yx, y - kHalf, 0, 0xFFFFFFFF, 0, 0};
            v[2] = {b.x + kHalf + yx, y + kHalf, 0, 0xFFFFFFFF, 1, 1};
            v[3] = {b.x + kHalf - yx, y - kHalf, 0, 0xFFFFFFFF, 1, 0};
            v += 4;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainGrassVertexLoop);

void BM_GrassSpritesSwayAndBuild(benchmark::State& state)
{
    RegisterPlayerReaders();
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device = CreateHeadlessBenchDevice(d3d, 64, 48);
    if (!device) {
        state.SkipWithError("no headless device");
        return;
    }
    SetRenderDevice(device.Get());
    DS_DocResManager document;
    document.Canvas().width = static_cast<std::int32_t>(kWidth);
    document.Canvas().height = static_cast<std::int32_t>(kHeight);
    SetThreadDocResManager(&document);
    {
        DS_GrassConstructor grass;
        grass.size.Assign(static_cast<std::uint32_t>(2.0f * kHalf));
        grass.count.Assign(kBlades);
        ParticleGeomArray array;
        array.Bind(&grass);
        float now = 0.0f;
        for (auto _ : state) {
            now += kFrameStep;
            array.Step(now);
            benchmark::DoNotOptimize(array.BuildVertices(grass));
        }
    }
    SetThreadDocResManager(nullptr);
    SetRenderDevice(nullptr);
}
BENCHMARK(BM_GrassSpritesSwayAndBuild);

}  // namespace
