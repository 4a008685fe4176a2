// Frames of the embedded demo show at 1280 x 720 (each frame: the show's update, the clear, the
// current slide's layers and objects through its root layer, the borders and the fade quad),
// against one plain full-screen textured quad drawn through the device in the same run: the
// ratio of the two frame rates shows how close to the fill limit a slide frame is. One
// iteration plays the whole show once, ten frames a second of show time, from the first slide
// to the end of the closing slide's hold; every frame waits for the GPU.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "demo_show_player.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "player/render/textured_quad_node.h"
#include "player/slides/compositor_root_layer.h"

namespace {

constexpr float kFrameStep = 0.1f;

struct Scene : DemoShowPlayer {
    TexturedQuadNode screenQuad;
    // Show time at which the closing slide's hold ends.
    float showLength = 0.0f;

    Scene()
    {
        if (!Ready()) return;
        showLength = loopLength;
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
    if (!s.Ready()) return state.SkipWithError("no device or no demo show");
    DS_2D_Light& light = static_cast<CompositorRootLayer&>(*s.project.show->slides[0]->RootLayer()).Light();
    for (auto _ : state) {
        s.device->BeginScene();
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        light.DrawScreenTexturedQuad(s.screenQuad);
        s.device->EndScene();
        Wait(s.device.Get());
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFullScreenQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DemoShowFrames(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.Ready()) return state.SkipWithError("no device or no demo show");
    DS_SlideShow_Light& show = *s.project.show;
    float time = 0.0f;
    std::int64_t frames = 0;
    for (auto _ : state) {
        // Back to the first slide, then the whole show once.
        show.SelectSlide(0);
        const float start = time;
        while (time - start < s.showLength) {
            time += kFrameStep;
            show.Update(time);
            s.device->BeginScene();
            s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            show.Render(0);
            s.device->EndScene();
            Wait(s.device.Get());
            ++frames;
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["slides"] = double(show.slides.size());
}
BENCHMARK(BM_DemoShowFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
