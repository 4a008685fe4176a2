// Falling leaves against plain mesh drawing measured in the same run, on the headless
// 1280 x 720 device with the demo show's leaf mesh and picture:
// - baseline: the leaf drawn at 200 fixed world matrices, one-sided, 200 draws;
// - 200 leaves updated (drift, wrap, wobble, spins and swings) and drawn two-sided, 400 draws.
// Each reports its time over the baseline's as "baselines".
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "demo_show_file.h"
#include "objects/mesh_array.h"
#include "platform/win32/crt_rand.h"
#include "player/slides/project_loading.h"
#include "scene/scene_readers.h"
#include "slide_scene.h"

namespace {

constexpr UINT kWidth = 1280, kHeight = 720;

struct Scene {
    BenchSlideScene slide{kWidth, kHeight};
    // Kept: its document's texture cache, made last, is the current one.
    LoadedProject project;
    // The show's leaves, as stored.
    std::unique_ptr<DS_3D_in_2D_array_Constructor> leaves;
    double baselineSeconds = 0.0;

    Scene()
    {
        if (!slide.device) return;
        RegisterSceneReaders();
        const std::vector<std::uint8_t> bytes = DemoShowBytes();
        if (bytes.empty()) return;
        project = ReadProjectFromMemory(bytes.data(), bytes.size());
        SetThreadDocResManager(slide.document.get());
        for (const auto& s : project.show->slides) {
            for (const auto& d : s->visualDescriptions) {
                if (auto* found = dynamic_cast<DS_3D_in_2D_array_Constructor*>(d.get()); found && !leaves)
                    leaves = std::make_unique<DS_3D_in_2D_array_Constructor>(*found);
            }
        }
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Measure(benchmark::State& state, Scene& s, const std::function<void()>& frame, bool baseline)
{
    IDirect3DDevice9* device = s.slide.device.Get();
    auto finish = [&] {
        d3d9gl::MakeDeviceContextCurrent(device);
        glFinish();
    };
    frame();
    finish();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        frame();
        device->EndScene();
        finish();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double each = total / double(state.iterations());
    if (baseline) s.baselineSeconds = each;
    if (s.baselineSeconds > 0.0) state.counters["baselines"] = each / s.baselineSeconds;
}

std::unique_ptr<DS_3D_in_2D_array> BuildLeaves(Scene& s, std::uint32_t count)
{
    crt::srand(93);
    s.leaves->count.value = count;
    std::unique_ptr<DS_ABObj> made = s.leaves->CreateRenderObject();
    return std::unique_ptr<DS_3D_in_2D_array>(static_cast<DS_3D_in_2D_array*>(made.release()));
}

void BM_PlainLeafDraws200(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.leaves) return state.SkipWithError("no device or no demo show");
    std::unique_ptr<DS_3D_in_2D_array> array = BuildLeaves(s, 200);
    if (!array->Drawable()) return state.SkipWithError("the leaf mesh did not load");
    // Where the leaves are after a second, fixed from then on.
    for (float t = 0.05f; t < 1.0f; t += 0.05f) array->Update(t);
    std::vector<TransformNode*> instances(array->meshNode.children.begin(), array->meshNode.children.end());
    Measure(state, s, [&] { s.slide.light.DrawMeshInstances(array->meshNode, instances); }, true);
}
BENCHMARK(BM_PlainLeafDraws200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Leaves200UpdateAndDraw(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.leaves) return state.SkipWithError("no device or no demo show");
    std::unique_ptr<DS_3D_in_2D_array> array = BuildLeaves(s, 200);
    float now = 0.0f;
    Measure(
        state, s,
        [&] {
            now += 1.0f / 60.0f;
            array->Update(now);
            array->Draw(s.slide.light);
        },
        false);
}
BENCHMARK(BM_Leaves200UpdateAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
