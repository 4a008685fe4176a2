// Ribbon quads per second on one core: a static line's ribbon over the whole of a 20-point
// path (1 901 samples) built by BuildRibbon into its locked batch, as a ratio to the
// baseline, a plain loop writing the same quads (edges across each sample's tangent, colour,
// u and v) from the same samples into an array.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "headless_device.h"
#include "particles/classic/line_ctrl.h"
#include "particles/classic/particle_system_mech.h"
#include "player/render/render_device.h"

namespace {

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    std::unique_ptr<DS_ABObj> object;
    ZQI_StaticLineCtrl* line = nullptr;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, 256, 256);
        if (!device) return;
        SetRenderDevice(device.Get());
        ZQI_StaticLineCtrl description;
        for (int i = 0; i < 20; ++i) {
            auto* p = new DX_BSplinePnt(float(i) * 60.0f, 300.0f + float(i % 2) * 80.0f);
            p->outHandle.value = D3DXVECTOR3(20.0f, 0.0f, 0.0f);
            p->inHandle.value = D3DXVECTOR3(-20.0f, 0.0f, 0.0f);
            description.path.points.emplace_back(p);
        }
        description.width.Set(16, nullptr);
        object = description.CreateRenderObject();
        line = &static_cast<ZQI_StaticLineCtrl&>(static_cast<ZQI_ParticleSystemMech&>(*object).System());
    }
    ~Scene()
    {
        object.reset();
        SetRenderDevice(nullptr);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_Baseline_PlainRibbonLoop(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.line) return state.SkipWithError("no device");
    const CurveTable& samples = scene.line->samples;
    std::vector<DX_V::PCT> quads(4 * samples.size());
    const float half = 8.0f;
    for (auto _ : state) {
        DX_V::PCT* q = quads.data();
        for (std::size_t i = 1; i < samples.size(); ++i, q += 4) {
            const CurveSample* ends[2] = {&samples[i], &samples[i - 1]};
            for (int k = 0; k < 2; ++k) {
                const CurveSample& s = *ends[k];
                const float v = s.arcEnd / 16.0f;
                q[k] = {s.x - s.ty * half, s.y + s.tx * half, 0.0f, 0xFFFFFFFFu, 1.0f, v};
                q[k + 2] = {s.x + s.ty * half, s.y - s.tx * half, 0.0f, 0xFFFFFFFFu, 0.0f, v};
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(samples.size() - 1));
}

void BM_BuildRibbonOverTwentyPoints(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.line) return state.SkipWithError("no device");
    ZQI_StaticLineCtrl& line = *scene.line;
    for (auto _ : state) {
        line.BuildRibbon(0.0f, line.PathLength());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(line.mech->quadCounts[0]));
}

BENCHMARK(BM_Baseline_PlainRibbonLoop);
BENCHMARK(BM_BuildRibbonOverTwentyPoints);

}  // namespace
