// Frame time of a 1280 x 720 slide with one glowing object (a discharge bolt of 12 segments
// across the picture with its glow: the glow pass into its own target, the full-screen
// composite over the picture below and the sprite pass, drawn with the shipped module's
// effect and pictures) against the same slide without it, measured in the same run. Each
// iteration updates, draws and waits for the GPU; compare the two as a ratio of frame times.
#include <benchmark/benchmark.h>

#include <vector>

#include "slide_scene.h"
#include "sprites/discharge_fx.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;

BenchSlideScene& TheScene()
{
    static BenchSlideScene scene(1280, 720);
    return scene;
}

void RunFrames(benchmark::State& state, const std::vector<DS_SafePtr<DS_ABObj>>& objects)
{
    BenchSlideScene& s = TheScene();
    float t = 0.0f;
    for (auto _ : state) {
        t += kFrameStep;
        s.Frame(objects, t);
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Baseline: the picture alone.
void BM_SlideWithoutGlowObject(benchmark::State& state)
{
    if (!TheScene().device) return state.SkipWithError("no device");
    RunFrames(state, {});
}
BENCHMARK(BM_SlideWithoutGlowObject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SlideWithDischargeBolt(benchmark::State& state)
{
    if (!TheScene().device) return state.SkipWithError("no device");
    DS_DischargeFXConstructor bolt;
    bolt.start.Assign({120.0f, 500.0f, 0.0f});
    bolt.end.Assign({1160.0f, 220.0f, 0.0f});
    bolt.count.Assign(12u);
    bolt.size.Assign(48u);
    bolt.zigzag.Set(25u, nullptr);
    bolt.secondImage = DS_ImageFileLink::FromModuleResource(1114, u"vantorix.dll");
    DS_SafePtr<DS_ABObj> object(bolt.CreateRenderObject().release());
    const auto& clone = static_cast<const DS_DischargeFXConstructor&>(*object->Description());
    if (!clone.effect || !clone.spriteTexture || !clone.glowTexture)
        return state.SkipWithError("the module's effect 97 and pictures 95 and 1114 are needed");
    RunFrames(state, {object});
}
BENCHMARK(BM_SlideWithDischargeBolt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
