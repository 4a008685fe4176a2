// The air brushes. Twinkling stars of 10 000 points: one frame's update (every star's
// twinkle stepped) and rebuild of its batch, against copying the same vertex bytes into the
// same locked batch.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "headless_device.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/zqi_doc_res_manager.h"
#include "sprites/generators/particles_obj.h"
#include "sprites/generators/twinkling_stars.h"

namespace {

constexpr int kStars = 10000;

// Built once and shared by both benchmarks. The device, render context and document are made
// current for the thread before the stars object is built. If no device can be made, the
// constructor stops early and leaves document and stars null.
struct StarsScene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    std::unique_ptr<DS_ParticlesObj> stars;

    StarsScene()
    {
        device = CreateHeadlessBenchDevice(d3d, 1280, 720);
        if (!device) return;
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
        DS_TwinklingStars description;
        description.brushSize.Set(20u, nullptr);
        for (int i = 0; i < kStars; ++i) {
            // Spreads the stars over a 1280 x 720 frame; for example, i = 100 lands at (3700 %
            // 1280, 9100 % 720) = (1140, 460).
            GeneratorParticle p(D3DXVECTOR3(float((i * 37) % 1280), float((i * 91) % 720), 0.0f));
            // The angle cycles through 13 values, from 0 to 1.2.
            p.channels[GeneratorParticle::kAngle] = float(i % 13) * 0.1f;
            description.strokePoints.push_back(std::move(p));
        }
        std::unique_ptr<DS_ABObj> built = description.CreateRenderObject();
        stars.reset(static_cast<DS_ParticlesObj*>(built.release()));
        // The first update runs here, so neither benchmark pays for the initial build of the
        // batch.
        stars->Update(0.0f);
    }
};

StarsScene& TheScene()
{
    static StarsScene scene;
    return scene;
}

void BM_CopyStarVertexBytes(benchmark::State& state)
{
    StarsScene& s = TheScene();
    // Checked before touching stars, which stays null when no device was made.
    if (!s.device) return state.SkipWithError("no device");
    // Four vertices per star, so 40 000 identical vertices are copied, the same count the batch is
    // locked for below.
    std::vector<DX_V::PCT> vertices(std::size_t(kStars) * 4, DX_V::PCT{1, 2, 0, 0xFFFFFFFF, 0, 1});
    for (auto _ : state) {
        if (!s.stars->LockBatch(0)) return state.SkipWithError("no batch");
        DX_V::PCT* out = s.stars->Batch(0).vertices.Locked<DX_V::PCT>(kStars * 4);
        std::memcpy(out, vertices.data(), vertices.size() * sizeof(DX_V::PCT));
        benchmark::DoNotOptimize(out);
        s.stars->UnlockBatch(0);
    }
    state.SetItemsProcessed(state.iterations() * kStars);
}
BENCHMARK(BM_CopyStarVertexBytes);

void BM_UpdateAndRebuildTwinklingStars(benchmark::State& state)
{
    StarsScene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    float t = 0.0f;
    for (auto _ : state) {
        // Each iteration advances time by about one 60 Hz frame, and t keeps growing across
        // iterations.
        t += 0.016f;
        s.stars->Update(t);
    }
    state.SetItemsProcessed(state.iterations() * kStars);
}
BENCHMARK(BM_UpdateAndRebuildTwinklingStars);

}  // namespace
