// The butterflies' frame against plain mesh drawing measured in the same run, on the headless
// 640 x 360 device with the module's meshes:
// - baseline: the body mesh drawn at 150 fixed world matrices, one-sided, in one part;
// - 50 butterflies updated (flight, wing beat, node trees) and drawn: 50 bodies and 100
//   two-sided wings, 250 draws.
// - 2048 copies (two objects' worth) of a mesh of 32768 small triangles, against 2048 copies of
//   the module's body mesh: past the frame's mesh triangle budget the copies are left out,
//   so the large mesh's frame is bounded; it reports "x_small_copies" against the small one.
// Each reports its time over the baseline's as "baselines".
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "demo_show_file.h"
#include "headless_device.h"
#include "objects/butterfly.h"
#include "objects/mesh_binding.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"

namespace {

constexpr UINT kWidth = 640, kHeight = 360;

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    std::unique_ptr<DS_2D_Light> light;
    double baselineSeconds = 0.0;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        if (!device) return;
        RegisterPlayerReaders();
        // The module lies beside the player in the build tree.
        win32::SetProjectFolder(BuildTree() / "src");
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        document = std::make_unique<DS_DocResManager>();
        document->Canvas().width = kWidth;
        document->Canvas().height = kHeight;
        SetThreadDocResManager(document.get());
        light = std::make_unique<DS_2D_Light>();
        light->InitDeviceObjects();
        light->SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light->UpdateViewport(screen);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Wait(IDirect3DDevice9* device)
{
    d3d9gl::MakeDeviceContextCurrent(device);
    glFinish();
}

// Runs frame once per iteration, the device finished each time.
void Measure(benchmark::State& state, Scene& s, const std::function<void()>& frame, bool baseline)
{
    frame();
    Wait(s.device.Get());
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        s.device->BeginScene();
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        frame();
        s.device->EndScene();
        Wait(s.device.Get());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double each = total / double(state.iterations());
    if (baseline) s.baselineSeconds = each;
    if (s.baselineSeconds > 0.0) state.counters["baselines"] = each / s.baselineSeconds;
}

// The module's butterfly body mesh with its picture; false (the benchmark skipped) without it.
bool BindModuleBody(benchmark::State& state, TexturedMeshNode& body)
{
    BindFiles(body, DS_MeshFile(u"vantorix.dll", 68), DS_ImageFileLink(u"vantorix.dll", 6));
    if (body.indices.primitiveCount != 0) return true;
    state.SkipWithError("no module mesh");
    return false;
}

void BM_PlainMeshDraws150(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    TexturedMeshNode body;
    if (!BindModuleBody(state, body)) return;
    std::vector<std::unique_ptr<TransformNode>> nodes;
    std::vector<TransformNode*> instances;
    for (int i = 0; i < 150; ++i) {
        auto node = std::make_unique<TransformNode>();
        D3DXMATRIX scale, turn, place;
        D3DXMatrixScaling(&scale, 0.5f, 0.5f, 0.5f);
        D3DXMatrixRotationY(&turn, 1.5708f);
        D3DXMatrixTranslation(&place, float(20 + (i * 37) % 600), float(20 + (i * 53) % 320), 0.0f);
        node->world = scale * turn * place;
        instances.push_back(node.get());
        nodes.push_back(std::move(node));
    }
    Measure(state, s, [&] { s.light->DrawMeshInstances(body, instances); }, true);
}
BENCHMARK(BM_PlainMeshDraws150)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Butterflies50UpdateAndDraw(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    crt::srand(45);
    DS_ButterflyConstructor butterflies;
    butterflies.count.Assign(50);
    butterflies.texture = DS_ImageFileLink(u"vantorix.dll", 1210);
    std::unique_ptr<DS_ABObj> object = butterflies.CreateRenderObject();
    float now = 0.0f;
    Measure(
        state, s,
        [&] {
            now += 1.0f / 60.0f;
            object->Update(now);
            object->Draw(*s.light);
        },
        false);
}
BENCHMARK(BM_Butterflies50UpdateAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// count copies spread over the screen, each a fifth of the size.
std::vector<std::unique_ptr<TransformNode>> SpreadCopies(int count, std::vector<TransformNode*>& instances)
{
    std::vector<std::unique_ptr<TransformNode>> nodes;
    for (int i = 0; i < count; ++i) {
        auto node = std::make_unique<TransformNode>();
        D3DXMATRIX scale, place;
        D3DXMatrixScaling(&scale, 0.2f, 0.2f, 0.2f);
        D3DXMatrixTranslation(&place, float(20 + (i * 37) % 600), float(20 + (i * 53) % 320), 0.0f);
        node->world = scale * place;
        instances.push_back(node.get());
        nodes.push_back(std::move(node));
    }
    return nodes;
}

constexpr int kCopies = 2048;
double g_smallCopiesSeconds = 0.0;

// Seconds of one compositor frame: the budget starts again, then the copies draw.
double MeshCopiesFrames(benchmark::State& state, Scene& s, TexturedMeshNode& mesh)
{
    std::vector<TransformNode*> instances;
    const auto nodes = SpreadCopies(kCopies, instances);
    int layers = 0;
    auto frame = [&] {
        s.device->BeginScene();
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        s.light->Composite({}, layers);
        s.light->DrawMeshInstances(mesh, instances);
        s.device->EndScene();
        Wait(s.device.Get());
    };
    frame();  // programs and textures made before the clock runs
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / double(state.iterations());
}

void BM_SmallMeshCopies(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    TexturedMeshNode body;
    if (!BindModuleBody(state, body)) return;
    g_smallCopiesSeconds = MeshCopiesFrames(state, s, body);
    state.counters["triangles_each"] = double(body.indices.primitiveCount);
}
BENCHMARK(BM_SmallMeshCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeMeshCopies(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    // 32768 triangles over a 6 x 6 square, textured with the body's picture.
    constexpr int kTriangles = 32768;
    TexturedMeshNode large;
    if (!BindModuleBody(state, large)) return;
    large.CreateBuffers(4, 3 * kTriangles);
    if (auto* v = large.vertices.Lock<LoadedMeshVertex>(4)) {
        const float corners[4][2] = {{0, 0}, {0, 30}, {30, 0}, {30, 30}};
        for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0, 0, 0, -1, corners[i][0] / 30, corners[i][1] / 30};
        large.vertices.Unlock();
    }
    large.indices.Fill([](UINT i) {
        static constexpr UINT kCorner[6] = {0, 1, 2, 2, 1, 3};
        return kCorner[i % 6];
    });
    const double each = MeshCopiesFrames(state, s, large);
    if (g_smallCopiesSeconds > 0.0) state.counters["x_small_copies"] = each / g_smallCopiesSeconds;
}
BENCHMARK(BM_LargeMeshCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
