// Per-frame cost of the sprite texts against plain baselines measured in the same run:
// - baseline: 10,000 window points tested against a rectangle by four compares;
// - the same points through a text link's hit test (canvas factors, mapping into the scene,
//   halved pixel size);
// - baseline: 10,000 sprites' four vertices written with a moving texture range;
// - a scrolling text of 10,000 sprites stepped (placement, colour, scroll phase, ranges) and
//   built into its vertex buffer on the headless device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "headless_device.h"
#include "objects/sprite_text.h"
#include "player/player_readers.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/particle_geom_array.h"

namespace {

constexpr int kPoints = 10000;
constexpr float kFrameStep = 1.0f / 60.0f;

struct Point {
    float x, y;
};

std::vector<Point> WindowPoints()
{
    std::vector<Point> points(kPoints);
    for (int i = 0; i < kPoints; ++i) points[std::size_t(i)] = {float((i * 37) % 1280), float((i * 53) % 720)};
    return points;
}

void BM_PlainRectangleTest(benchmark::State& state)
{
    const std::vector<Point> points = WindowPoints();
    for (auto _ : state) {
        int hits = 0;
        for (const Point& p : points) hits += p.x >= 590 && p.x <= 690 && p.y >= 340 && p.y <= 380;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainRectangleTest);

void BM_TextLinkHitTest(benchmark::State& state)
{
    DS_DocResManager document;
    document.Canvas().width = 1280;
    document.Canvas().height = 720;
    document.Canvas().scaleX = document.Canvas().scaleY = 1.0f;
    SetThreadDocResManager(&document);
    {
        DS_TextLinkConstructor link;
        link.centre.Assign({640.0f, 360.0f, 0.0f});
        link.height.Assign(41u);
        link.width.Assign(101u);
        const std::vector<Point> points = WindowPoints();
        for (auto _ : state) {
            int hits = 0;
            for (const Point& p : points) hits += link.HitTest(p.x, p.y);
            benchmark::DoNotOptimize(hits);
        }
    }
    SetThreadDocResManager(nullptr);
}
BENCHMARK(BM_TextLinkHitTest);

void BM_PlainScrollingVertexLoop(benchmark::State& state)
{
    std::vector<DX_V::PCT> vertices(4 * kPoints);
    float offset = 0.0f;
    for (auto _ : state) {
        offset = std::fmod(offset + kFrameStep / 4.0f, 1.0f);
        DX_V::PCT* v = vertices.data();
        for (int i = 0; i < kPoints; ++i, v += 4) {
            const float x = 640.0f, y = 360.0f, u = offset;
            v[0] = {x - 128, y + 64, 0, 0xFFFFFFFF, u, 1};
            v[1] = {x - 128, y - 64, 0, 0xFFFFFFFF, u, 0};
            v[2] = {x + 128, y + 64, 0, 0xFFFFFFFF, u + 0.5f, 1};
            v[3] = {x + 128, y - 64, 0, 0xFFFFFFFF, u + 0.5f, 0};
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainScrollingVertexLoop);

void BM_ScrollingTextUpdateAndBuild(benchmark::State& state)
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
        DS_ScrollingTextConstructor text;
        text.width.Assign(256u);
        text.height.Assign(128u);
        text.pictureWidth = 512.0f;
        text.pictureHeight = 128.0f;
        text.period = 4;
        text.count.Assign(kPoints);
        ParticleGeomArray array;
        array.Bind(&text);
        float now = 0.0f;
        for (auto _ : state) {
            now += kFrameStep;
            array.Step(now);
            benchmark::DoNotOptimize(array.BuildVertices(text));
        }
    }
    SetThreadDocResManager(nullptr);
    SetRenderDevice(nullptr);
}
BENCHMARK(BM_ScrollingTextUpdateAndBuild);

}  // namespace
