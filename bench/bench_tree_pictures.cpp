// Builder-tree pictures, each side of a ratio measured in the same run. Quads built per second
// per core for 10,000 particles: the picture node's build into its draw item against a plain
// loop of the same arithmetic into memory. The item's draw of those quads through the module's
// picture effect against the platform's plain indexed draw of the same buffers with the same
// effect pass. Draws wait for the device, so their rates are of finished drawing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "headless_device.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/win32/windows_paths.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/picture_node.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/zqi_doc_res_manager.h"

namespace {

constexpr UINT kWidth = 640;
constexpr UINT kHeight = 360;
// Every benchmark reports this many items per iteration, so each rate reads as quads per second
// for the same 10,000 particles.
constexpr int kParticles = 10000;

// Keeps the particles the scene puts in it.
class HeldPopulation : public ZQI_PtclSysPhys_Points {
public:
    // Ignores its inputs and returns an empty list; the particles Scene pushes into its own list
    // are left untouched by this override.
    ParticleList Update(const ParticleList*, float) override { return {}; }
};

// Built once on first use through TheScene and shared by all four benchmarks, so both sides of
// each ratio read the same particles, the same picture node and the same draw item.
struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    DS_2D_Light light;
    ZQI_PtclSys_Builder description;
    ZQI_PtclSysNode_Picture* picture = nullptr;
    std::unique_ptr<DS_ABObj> made;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        // With no device the rest is skipped and picture stays null; every benchmark tests device
        // first and skips with an error.
        if (!device) return;
        // The module the build writes beside the player holds the picture effect.
        win32::SetProjectFolder(win32::ExecutableFolder().parent_path() / "src");
        // The device, render context and document are registered for the thread before the light
        // creates its device objects and before the tree makes its render object.
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        context.pictureWidth = float(kWidth);
        context.pictureHeight = float(kHeight);
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
        light.InitDeviceObjects();
        light.SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light.UpdateViewport(screen);

        picture = new ZQI_PtclSysNode_Picture();
        // Twelve units, the same size the plain loop uses for its corners.
        picture->size.Assign(12u);
        auto* population = new HeldPopulation();
        for (int i = 0; i < kParticles; ++i) {
            // Positions are spread over the target by modulo, all at z = 0; for example i = 10
            // gives (370 % 640, 910 % 360) = (370, 190).
            DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(float((i * 37) % kWidth), float((i * 91) % kHeight), 0.0f)));
            p->vectors[kVectorColour] = D3DXVECTOR3(1.0f, 0.5f, 0.25f);
            population->particles.push_back(p);
        }
        picture->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(population);
        // The node is linked both ways: listed among the root's children and pointing back at the
        // root as its parent.
        description.root->children.value.emplace_back(picture);
        picture->parent = description.root.Get();
        // The render object is made only once the tree is complete; one item is reserved and built
        // here, so the draw benchmarks find filled buffers whatever order the benchmarks run in.
        made = description.CreateRenderObject();
        Object().items.resize(1);
        Build();
    }

    // Treats the made object as a ZQI_PtclSys_Obj with no runtime check.
    ZQI_PtclSys_Obj& Object() { return static_cast<ZQI_PtclSys_Obj&>(*made); }
    PtclDrawItem& Item() { return Object().items.front(); }
    const ParticleList& Particles() { return picture->physics->particles; }

    void Build()
    {
        // drawIndex restarts at 0 on each call, so repeated builds start from the same item index.
        int drawIndex = 0;
        picture->BuildDrawItems(Object(), drawIndex);
    }

    void WaitForDevice()
    {
        // glFinish blocks until the current context's commands complete, so the device's context
        // is made current first.
        d3d9gl::MakeDeviceContextCurrent(device.Get());
        glFinish();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Count(benchmark::State& state, std::int64_t perIteration)
{
    // Items are iterations times the per-iteration count; 200 iterations of 10,000 particles
    // report 2,000,000 quads over the measured time.
    state.SetItemsProcessed(state.iterations() * perIteration);
}

// The node's arithmetic written out once: the world matrix, the corners, the tint, the cell.
void BM_Baseline_PlainQuadLoop(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    // Four vertices per particle, 40,000 in all, allocated once outside the timed loop.
    std::vector<PtclQuadVertex> out(4 * std::size_t(kParticles));
    const float size = 12.0f;
    for (auto _ : state) {
        PtclQuadVertex* v = out.data();
        for (const DS_SafePtr<Particle>& p : s.Particles()) {
            const D3DXMATRIX m = p->ComputeWorldMatrix();
            // a and b are the quad's edges along x and y scaled per particle; TransformNormal
            // applies the matrix without its translation, which only the centre takes.
            D3DXVECTOR3 centre(0, 0, 0), a(size * p->vectors[kVectorScale].x, 0, 0), b(0, size * p->vectors[kVectorScale].y, 0);
            D3DXVec3TransformCoord(&centre, &centre, &m);
            D3DXVec3TransformNormal(&a, &a, &m);
            D3DXVec3TransformNormal(&b, &b, &m);
            const D3DXVECTOR3& c = p->vectors[kVectorColour];
            // Packs ARGB: alpha is capped at 1 before scaling, and each colour byte is masked to 8
            // bits; the scene's colour (1, 0.5, 0.25) truncates to 0xFF, 0x7F, 0x3F.
            const D3DCOLOR colour = D3DCOLOR(std::min(p->channels[kChannelAlpha], 1.0f) * 255.0f) << 24 |
                                    (D3DCOLOR(255.0f * c.x) & 0xFF) << 16 | (D3DCOLOR(255.0f * c.y) & 0xFF) << 8 |
                                    (D3DCOLOR(255.0f * c.z) & 0xFF);
            // Corners run left +b, left -b, right +b, right -b, matched by us (u0, u0, u1, u1) and
            // vs (v1, v0, v1, v0) below.
            const D3DXVECTOR3 corners[4] = {centre - a * 0.5f + b * 0.5f, centre - a * 0.5f - b * 0.5f,
                                            centre + a * 0.5f + b * 0.5f, centre + a * 0.5f - b * 0.5f};
            const float u0 = p->atlasFrame[0] + p->pictureRect[0], u1 = p->atlasFrame[0] + p->pictureRect[1];
            const float v0 = p->atlasFrame[2] + p->pictureRect[2], v1 = p->atlasFrame[2] + p->pictureRect[3];
            const float us[4] = {u0, u0, u1, u1}, vs[4] = {v1, v0, v1, v0};
            // Both texture-coordinate pairs of each vertex get the same uv.
            for (int i = 0; i < 4; ++i, ++v) *v = {corners[i].x, corners[i].y, corners[i].z, colour, us[i], vs[i], us[i], vs[i]};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Count(state, kParticles);
}
BENCHMARK(BM_Baseline_PlainQuadLoop)->Unit(benchmark::kMicrosecond);

void BM_PictureBuildsItsQuads(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    for (auto _ : state) {
        s.Build();
        benchmark::ClobberMemory();
    }
    Count(state, kParticles);
}
BENCHMARK(BM_PictureBuildsItsQuads)->Unit(benchmark::kMicrosecond);

// The same buffers and effect pass through the device's own calls.
void BM_Baseline_PlatformQuadDraw(benchmark::State& state)
{
    Scene& s = TheScene();
    // The device test comes first, so picture is never read when setup stopped early.
    if (!s.device || !s.picture->effect) return state.SkipWithError("no device or no picture effect");
    PtclDrawItem& item = s.Item();
    ID3DXEffect* effect = s.picture->effect.Get();
    // Set once outside the loop: the same technique name BM_ItemDraw hands to the item's draw.
    effect->SetTechnique("BlendNormal_PMTexture");
    for (auto _ : state) {
        s.device->BeginScene();
        UINT passes = 0;
        // Only pass 0 is drawn, whatever count Begin reports.
        effect->Begin(&passes, 0);
        effect->BeginPass(0);
        s.device->SetIndices(item.indices.buffer.Get());
        s.device->SetFVF(PtclQuadVertex::kFvf);
        s.device->SetStreamSource(0, item.vertices.buffer.Get(), 0, sizeof(PtclQuadVertex));
        s.device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, item.vertices.count, 0, UINT(item.triangleCount));
        effect->EndPass();
        effect->End();
        s.device->EndScene();
        // The wait is inside the timed loop, and real time is used, so each iteration counts
        // finished drawing rather than queued commands.
        s.WaitForDevice();
    }
    Count(state, kParticles);
}
BENCHMARK(BM_Baseline_PlatformQuadDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ItemDraw(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device || !s.picture->effect) return state.SkipWithError("no device or no picture effect");
    for (auto _ : state) {
        s.device->BeginScene();
        s.Item().Draw(s.picture->effect.Get(), "BlendNormal_PMTexture", false);
        s.device->EndScene();
        s.WaitForDevice();
    }
    Count(state, kParticles);
}
BENCHMARK(BM_ItemDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
