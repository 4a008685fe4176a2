// The lightning generator: a new bolt at detail 8 with three levels of branches (records dealt
// out, midpoint passes, corner cutting, the branches grown) against one update that only
// fills the three batches from the bolt it has (core and glow ribbons joined at their corners,
// caps and end glows), on a headless device.
#include <benchmark/benchmark.h>

#include <memory>

#include "headless_device.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "sprites/generators/lightning.h"
#include "sprites/generators/particles_obj.h"

namespace {

struct BoltScene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_ParticlesObj> object;

    BoltScene()
    {
        device = CreateHeadlessBenchDevice(d3d, 1280, 720);
        if (!device) return;
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        DS_LightningGN bolt;
        bolt.start.Set(D3DXVECTOR3(200.0f, 20.0f, 0.0f), nullptr);
        bolt.end.Set(D3DXVECTOR3(900.0f, 700.0f, 0.0f), nullptr);
        bolt.detail.Set(8u, nullptr);
        bolt.jaggedness.Set(50u, nullptr);
        bolt.branchLength.Set(45u, nullptr);
        bolt.branchAngle.Set(35u, nullptr);
        bolt.taper.Set(40u, nullptr);
        bolt.branches1.Set(4u, nullptr);
        bolt.branches2.Set(3u, nullptr);
        bolt.branches3.Set(3u, nullptr);
        bolt.coreWidth.Set(6u, nullptr);
        bolt.glowWidth.Set(30u, nullptr);
        std::unique_ptr<DS_ABObj> built = bolt.CreateRenderObject();
        object.reset(static_cast<DS_ParticlesObj*>(built.release()));
        object->Update(0.0f);
    }

    DS_LightningGN& Bolt() { return static_cast<DS_LightningGN&>(object->Generator()); }
};

BoltScene& TheScene()
{
    static BoltScene scene;
    return scene;
}

void BM_LightningFillQuads(benchmark::State& state)
{
    BoltScene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    float t = 0.0f;
    for (auto _ : state) s.object->Update(t += 0.016f);
    state.counters["quads"] = double(s.object->QuadCount(0) + s.object->QuadCount(1) + s.object->QuadCount(2));
}
BENCHMARK(BM_LightningFillQuads);

void BM_LightningBuildBolt(benchmark::State& state)
{
    BoltScene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    for (auto _ : state) {
        s.Bolt().BuildBolt();
        benchmark::DoNotOptimize(s.Bolt().bolt.data());
    }
    state.counters["segments"] = double(DS_LightningGN::CountSegments(s.Bolt().bolt));
}
BENCHMARK(BM_LightningBuildBolt);

}  // namespace
