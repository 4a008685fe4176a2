// Per-frame cost of a sprite array against a plain baseline measured in the same run:
// - baseline: a loop that moves 10,000 points and writes four coloured, textured vertices
//   for each into a buffer made once;
// - 10,000 flow sprites of one array stepped (motion, wander, the four edge rules) and built
//   into the array's vertex buffer on the headless device.
#include <benchmark/benchmark.h>

#include <vector>

#include "headless_device.h"
#include "player/player_readers.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/flow_constructor.h"
#include "sprites/particle_geom_array.h"

namespace {

constexpr int kSprites = 10000;
constexpr float kFrameStep = 1.0f / 60.0f;

void BM_PlainSpriteVertexLoop(benchmark::State& state)
{
    struct Point {
        float x, y, vx, vy;
    };
    std::vector<Point> points(kSprites);
    for (int i = 0; i < kSprites; ++i) points[std::size_t(i)] = {float(i % 1280), float(i % 720), 30.0f, 90.0f};
    std::vector<DX_V::PCT> vertices(4 * kSprites);
    for (auto _ : state) {
        DX_V::PCT* v = vertices.data();
        for (Point& p : points) {
            p.x += p.vx * kFrameStep;
            p.y += p.vy * kFrameStep;
            v[0] = {p.x - 8, p.y + 8, 0, 0xFFFFFFFF, 0, 1};
            v[1] = {p.x - 8, p.y - 8, 0, 0xFFFFFFFF, 0, 0};
            v[2] = {p.x + 8, p.y + 8, 0, 0xFFFFFFFF, 1, 1};
            v[3] = {p.x + 8, p.y - 8, 0, 0xFFFFFFFF, 1, 0};
            v += 4;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSpriteVertexLoop);

void BM_FlowSpritesUpdateAndBuild(benchmark::State& state)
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
    document.Canvas().width = 1280;
    document.Canvas().height = 720;
    SetThreadDocResManager(&document);
    {
        DS_FlowConstructor flow;
        flow.size.Assign(16);
        flow.flowSpeed = 90.0f;
        flow.direction.Set(290u, nullptr);
        flow.wander.Set(5u, nullptr);
        flow.wanderRate.Set(4u, nullptr);
        flow.count.Assign(kSprites);
        ParticleGeomArray array;
        array.Bind(&flow);
        float now = 0.0f;
        for (auto _ : state) {
            now += kFrameStep;
            array.Step(now);
            benchmark::DoNotOptimize(array.BuildVertices(flow));
        }
    }
    SetThreadDocResManager(nullptr);
    SetRenderDevice(nullptr);
}
BENCHMARK(BM_FlowSpritesUpdateAndBuild);

}  // namespace
