// Frames of the embedded demo show at 1280 x 720 (each frame: the show's update, the clear, the
// current slide's layers and objects through its root layer, the borders and the fade quad),
// against one plain full-screen textured quad drawn through the device in the same run: the
// ratio of the two frame rates shows how close to the fill limit a slide frame is. One
// iteration plays the whole show once, ten frames a second of show time, from the first slide
// to the end of the closing slide's hold; every frame waits for the GPU. Each slide alone is
// timed too, its frame cost given in plain passes (an unblended full-screen quad, timed in the
// same benchmark).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "demo_show_player.h"
#include "plain_pass.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/textured_quad_node.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/project_loading.h"
#include "scene/scene_readers.h"

namespace {

constexpr UINT kWidth = DemoShowPlayer::kWidth;
constexpr UINT kHeight = DemoShowPlayer::kHeight;
constexpr float kFrameStep = 0.1f;

void Wait(IDirect3DDevice9* device)
{
    d3d9gl::MakeDeviceContextCurrent(device);
    glFinish();
}

struct Scene : DemoShowPlayer {
    TexturedQuadNode screenQuad;
    std::unique_ptr<PlainPass> plainPass;
    // Show time at which the closing slide's hold ends.
    float showLength = 0.0f;

    Scene()
    {
        if (!DemoShowPlayer::Ready()) return;
        showLength = loopLength;
        QuadGeometry screen;
        screen.SetToBackBuffer();
        screenQuad.BuildWithBuiltinTexture(screen);
        plainPass = std::make_unique<PlainPass>(device.Get(), kWidth, kHeight);
    }

    bool Ready() const { return DemoShowPlayer::Ready() && plainPass && plainPass->Ready(); }

    // One frame of the show at time t, finished on the GPU (not presented).
    void Frame(float t)
    {
        project.show->Update(t);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        project.show->Render(0);
        device->EndScene();
        Wait(device.Get());
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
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
            s.Frame(time);
            ++frames;
        }
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["slides"] = double(show.slides.size());
    state.counters["show_seconds"] = s.showLength;
    state.counters["plain_passes_per_s"] = 1.0 / s.plainPass->Seconds();
}
BENCHMARK(BM_DemoShowFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One slide (the argument is its index) from its fade-in to the end of its fade-out, alone.
// plain_passes: the mean frame's time in plain passes.
void BM_SlideFrames(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.Ready()) return state.SkipWithError("no device or no demo show");
    DS_SlideShow_Light& show = *s.project.show;
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= show.slides.size()) return state.SkipWithError("the show has fewer slides");
    const DS_SlideContainer& slide = *show.slides[index];
    const float length = slide.FadeIn() + slide.Hold() + slide.FadeOut();
    float time = show.lastTime;
    // The show's first update starts it at its first slide, whichever slide was selected.
    if (!show.Started()) s.Frame(time += kFrameStep);
    std::int64_t frames = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        show.SelectSlide(unsigned(index));
        const float start = time;
        const auto begin = std::chrono::steady_clock::now();
        while (time - start + kFrameStep < length && show.CurrentIndex() == int(index)) {
            time += kFrameStep;
            s.Frame(time);
            ++frames;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    const double pass = s.plainPass->Seconds();
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["plain_passes"] = frames ? seconds / double(frames) / pass : 0.0;
}
BENCHMARK(BM_SlideFrames)->DenseRange(0, 45)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
