// The texture generators. Update and build: 5 000 trail particles (age, fade, motion) stepped
// and written as quads into their batch, against copying the same vertex bytes into the same
// locked batch. A 1280 x 720 frame with one mask generator (its particles into the mask, the
// mask composited over the picture, by blend mode as the argument) against the same frame
// without it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "player/resources/doc_res_manager.h"
#include "slide_scene.h"
#include "player/resources/zqi_doc_res_manager.h"
#include "sprites/generators/particles_obj.h"
#include "sprites/generators/tex_particle_generator.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr int kTrails = 5000;

// Steps its particles and writes all of them into batch 0; draws through the blend mask.
class BenchGenerator : public DS_TexParticleGenerator {
public:
    void Attach(DS_ParticlesObj& object) override
    {
        DS_TexParticleGenerator::Attach(object);
        CreateMaskTarget();
        object.SetBatchCount(1);
    }
    void Update(float t, DS_ParticlesObj& object) override
    {
        DS_ParticleGenerator::Update(t, object);
        object.SetQuadCount(0, particles.size());
        if (!object.LockBatch(0)) return;
        std::size_t j = 0;
        for (const GeneratorParticle& p : particles) object.AddParticleQuad(0, j++, p, 24.0f, 1.0f, firstColour);
        object.UnlockBatch(0);
    }
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override
    {
        DrawBlendMasked(renderer, object, CurrentTexture(0));
    }
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<BenchGenerator>(*this); }
};

// The slide of the shared benchmark scene, with generators made over its picture.
struct Scene : BenchSlideScene {
    Scene() : BenchSlideScene(kWidth, kHeight) {}

    // A generator of count particles spread over the picture, each ageing, fading and moving.
    std::unique_ptr<DS_ParticlesObj> Generator(int count, int blend)
    {
        BenchGenerator g;
        g.effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, 1110);
        g.images.emplace_back(DS_TexParticleGenerator::kModule, 1112);
        g.blendMode.Set(blend, nullptr);
        std::unique_ptr<DS_ABObj> built = g.CreateRenderObject();
        auto object = std::unique_ptr<DS_ParticlesObj>(static_cast<DS_ParticlesObj*>(built.release()));
        for (int i = 0; i < count; ++i) {
            GeneratorParticle p(D3DXVECTOR3(float((i * 37) % kWidth), float((i * 91) % kHeight), 0.0f));
            p.processes.push_back(std::make_unique<PAgeConst>(1e9f));
            p.processes.push_back(std::make_unique<PFade>(GeneratorParticle::kAlpha, 0.0f, 1e9f, -1.0f));
            p.processes.push_back(std::make_unique<PKinetic>(D3DXVECTOR3(float(i % 7), -float(i % 5), 0.0f),
                                                             D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
            object->Generator().particles.push_back(std::move(p));
        }
        object->Update(0.0f);
        return object;
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void BM_CopyTrailVertexBytes(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    auto object = s.Generator(kTrails, 0);
    std::vector<DX_V::PCT> vertices(std::size_t(kTrails) * 4, DX_V::PCT{1, 2, 0, 0xFFFFFFFF, 0, 1});
    for (auto _ : state) {
        if (!object->LockBatch(0)) return state.SkipWithError("no batch");
        DX_V::PCT* out = object->Batch(0).vertices.Locked<DX_V::PCT>(kTrails * 4);
        std::memcpy(out, vertices.data(), vertices.size() * sizeof(DX_V::PCT));
        benchmark::DoNotOptimize(out);
        object->UnlockBatch(0);
    }
    state.SetItemsProcessed(state.iterations() * kTrails);
}
BENCHMARK(BM_CopyTrailVertexBytes);

void BM_UpdateAndBuildTrails(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    auto object = s.Generator(kTrails, 0);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.016f;
        object->Update(t);
    }
    state.SetItemsProcessed(state.iterations() * kTrails);
}
BENCHMARK(BM_UpdateAndBuildTrails);

void BM_FrameWithoutGenerator(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    for (auto _ : state) s.Draw({});
}
BENCHMARK(BM_FrameWithoutGenerator)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameWithMaskGenerator(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    std::vector<DS_SafePtr<DS_ABObj>> objects{DS_SafePtr<DS_ABObj>(s.Generator(500, int(state.range(0))).release())};
    auto& g = static_cast<DS_TexParticleGenerator&>(static_cast<DS_ParticlesObj&>(*objects[0].Get()).Generator());
    if (!g.CanComposite()) return state.SkipWithError("no generator effect");
    for (auto _ : state) s.Draw(objects);
}
BENCHMARK(BM_FrameWithMaskGenerator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
