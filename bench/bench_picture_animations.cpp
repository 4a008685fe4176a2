// The Brownian picture animation: 5 000 pictures stepped by their walks and written as quads
// into their batch each update, as a ratio to a plain loop writing the same 5 000 quads (the
// same vertex builder and colour at the same places) into the same locked batch.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "objects/picture_animations.h"
#include "platform/win32/crt_rand.h"
#include "slide_scene.h"
#include "sprites/generators/particles_obj.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr unsigned kPictures = 5000;

struct Scene : BenchSlideScene {
    Scene() : BenchSlideScene(kWidth, kHeight) {}

    // 5 000 pictures of the module's glow dot wandering over the whole canvas, made by a
    // first update.
    std::unique_ptr<DS_ParticlesObj> Wanderers()
    {
        crt::srand(1);
        DS_BrownAnimation b;
        b.images.emplace_back(DS_TexParticleGenerator::kModule, 1022);
        b.textureKind = 0;
        b.count.Assign(kPictures);
        b.size.Set(50, nullptr);
        b.pack.speed.Set(25, nullptr);
        b.pack.retargetPeriod.Set(20, nullptr);
        b.pack.steeringTime.Set(50, nullptr);
        b.region.SetFromCentre(float(kWidth), float(kHeight), D3DXVECTOR3(kWidth / 2.0f, kHeight / 2.0f, 0.0f));
        std::unique_ptr<DS_ABObj> built = b.CreateRenderObject();
        auto object = std::unique_ptr<DS_ParticlesObj>(static_cast<DS_ParticlesObj*>(built.release()));
        object->Update(0.0f);
        return object;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_Baseline_PlainQuadLoop(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    auto object = s.Wanderers();
    auto& g = static_cast<DS_BrownAnimation&>(object->Generator());
    if (object->QuadCount(0) != kPictures) return state.SkipWithError("no pictures");
    std::vector<D3DXVECTOR3> places;
    for (const GeneratorParticle& p : g.sources) places.push_back(p.position);
    const float w = float(g.textureSets[0].width) * g.size.result, h = float(g.textureSets[0].height) * g.size.result;
    for (auto _ : state) {
        if (!object->LockBatch(0)) return state.SkipWithError("no batch");
        std::size_t j = 0;
        for (const D3DXVECTOR3& c : places) {
            GeneratorQuad quad;
            SetQuadVerticesPCT(quad, c, w, h);
            for (DX_V::PCT& v : quad) v.colour = 0xFFFFFFFFu;
            object->SetQuad(0, j++, quad);
        }
        object->UnlockBatch(0);
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_Baseline_PlainQuadLoop);

void BM_BrownianUpdateAndBuild(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    auto object = s.Wanderers();
    if (object->QuadCount(0) != kPictures) return state.SkipWithError("no pictures");
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        object->Update(t);
    }
    state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_BrownianUpdateAndBuild);

}  // namespace
