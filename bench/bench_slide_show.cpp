// Frames of a slide show at 1280 x 720 (each frame: the show's update, the clear, the slide's
// background through its root layer, the borders and the fade quad), against one plain
// full-screen textured quad drawn through the device in the same run: the ratio of the two
// frame rates shows how close to the fill limit a slide frame is. Each iteration waits for the
// GPU.
#include <benchmark/benchmark.h>

#include <memory>

#include "headless_device.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/win32/windows_paths.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/textured_quad_node.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/slide_show.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> resources;
    std::unique_ptr<DS_SlideShow_Light> show;
    TexturedQuadNode screenQuad;
    float time = 0.0f;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        if (!device) return;
        RegisterPlayerReaders();
        // The shipped module (and its landscape) lies beside the player in the build tree.
        win32::SetProjectFolder(win32::ExecutableFolder().parent_path() / "src");
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        resources = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(resources.get());
        show = std::make_unique<DS_SlideShow_Light>();
        for (int i = 0; i < 2; ++i) {
            auto slide = std::make_unique<DS_SlideContainer>();
            slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
            slide->Build();
            show->slides.emplace_back(slide.release());
        }
        QuadGeometry screen;
        screen.SetToBackBuffer();
        screenQuad.BuildWithBuiltinTexture(screen);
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

void BM_PlainFullScreenQuad(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    for (auto _ : state) {
        s.device->BeginScene();
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        static_cast<CompositorRootLayer&>(*s.show->slides[0]->RootLayer()).Light().DrawScreenTexturedQuad(s.screenQuad);
        s.device->EndScene();
        Wait(s.device.Get());
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFullScreenQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlideShowFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    for (auto _ : state) {
        s.time += 1.0f / 60.0f;
        s.show->Update(s.time);
        s.device->BeginScene();
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        s.show->Render(0);
        s.device->EndScene();
        Wait(s.device.Get());
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlideShowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
