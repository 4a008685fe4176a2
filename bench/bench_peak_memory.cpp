// Peak memory (the largest resident set) of the player binary playing the embedded demo show
// headless through the whole show, against the same binary playing a one-slide project over
// the default background for as many frames in the same run: the ratio is what the demo
// show's slides, pictures, objects and render targets add to the player itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "demo_show_file.h"
#include "player/slides/project_loading.h"
#include "player_process.h"
#include "scene/scene_readers.h"

namespace {

constexpr float kStep = 0.25f;

// Frames at a quarter second each through the whole show, into its closing slide's hold.
std::string FramesThroughTheShow()
{
    RegisterSceneReaders();
    const std::vector<std::uint8_t> bytes = DemoShowBytes();
    float length = 60.0f;
    if (!bytes.empty()) length = ShowLength(*ReadProjectFromMemory(bytes.data(), bytes.size()).show);
    return "MORVELIN_FRAMES=" + std::to_string(static_cast<int>(length / kStep) + 8);
}

// The player's largest resident set in bytes, playing project (the embedded show when empty);
// -1 when it could not run or did not end with exit code 0.
double PeakBytes(const std::string& project)
{
    static const std::string frames = FramesThroughTheShow();
    rusage usage{};
    if (!RunPlayer(project, {frames, "MORVELIN_STEP=" + std::to_string(kStep)}, usage)) return -1.0;
    return static_cast<double>(usage.ru_maxrss) * 1024.0;  // reported in KiB
}

double g_plainPeak = 0.0;

void Report(benchmark::State& state, double peak)
{
    if (peak < 0) return state.SkipWithError("the player did not run to its frame limit");
    state.counters["peak_MiB"] = peak / (1024.0 * 1024.0);
    if (g_plainPeak > 0) state.counters["ratio_to_plain"] = peak / g_plainPeak;
}

void BM_PeakMemoryPlainProject(benchmark::State& state)
{
    static const PlainProjectFile project;
    double peak = -1.0;
    for (auto _ : state) peak = PeakBytes(project.path.string());
    g_plainPeak = peak;
    Report(state, peak);
}
BENCHMARK(BM_PeakMemoryPlainProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PeakMemoryDemoShow(benchmark::State& state)
{
    double peak = -1.0;
    for (auto _ : state) peak = PeakBytes({});
    Report(state, peak);
}
BENCHMARK(BM_PeakMemoryDemoShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
