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

#include "headless_device.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/win32/windows_paths.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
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

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    DS_2D_Light light;
    ComPtr<IDirect3DTexture9> picture;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        if (!device) return;
        // The module the build writes beside the player holds the generator effect.
        win32::SetProjectFolder(win32::ExecutableFolder().parent_path() / "src");
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
        device->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, picture.ReleaseAndGetAddressOf(),
                              nullptr);
        light.InitDeviceObjects();
        TextureRef ref;
        ref.texture = picture;
        ref.width = kWidth;
        ref.height = kHeight;
        ref.aspect = float(kHeight) / float(kWidth);
        light.backgroundQuad.pictureRef = ref;
        light.backgroundQuad.FitToImage(ref);
        light.SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light.UpdateViewport(screen);
    }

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

    // One frame of the picture and the objects, finished on the device.
    void Frame(const std::vector<DS_SafePtr<DS_ABObj>>& objects)
    {
        int layersLeft = 0;
        for (const auto& o : objects) layersLeft += o->LayerCount();
        device->BeginScene();
        if (layersLeft > 0) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
            light.BeginDraw();
        }
        light.DrawBackground(0);
        light.Composite(objects, layersLeft);
        light.FinishFrame(0);
        device->EndScene();
        d3d9gl::MakeDeviceContextCurrent(device.Get());
        glFinish();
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
    for (auto _ : state) s.Frame({});
}
BENCHMARK(BM_FrameWithoutGenerator)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameWithMaskGenerator(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    std::vector<DS_SafePtr<DS_ABObj>> objects{DS_SafePtr<DS_ABObj>(s.Generator(500, int(state.range(0))).release())};
    auto& g = static_cast<DS_TexParticleGenerator&>(static_cast<DS_ParticlesObj&>(*objects[0].Get()).Generator());
    if (!g.CanComposite()) return state.SkipWithError("no generator effect");
    for (auto _ : state) s.Frame(objects);
}
BENCHMARK(BM_FrameWithMaskGenerator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
