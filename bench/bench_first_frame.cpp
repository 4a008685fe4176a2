// How soon the first frame shows: the embedded demo show against a one-slide project over the
// default background, in the same run, both at 1280 x 720 on a headless device.
// - ToFirstFrame: in a fresh child process for every sample (no shader, picture or driver
//   state left from an earlier one), from making the device through reading the project,
//   building its slides and fitting them, to the first frame drawn, finished and presented.
// - PlayerOneFrame: the player binary itself, started with a frame limit of one, from its
//   start to its exit (loading the program and tearing down included).
// Each reports its quietest sample in seconds (the goal is absolute) and, for the show, the
// ratio to the plain project's quietest sample.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "demo_show_file.h"
#include "headless_device.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/slides/project_loading.h"
#include "player/slides/slide_show.h"
#include "player_process.h"
#include "scene/scene_readers.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr int kSamples = 3;
// The player fits slides to the window this way at start-up.
constexpr int kPlayerFitMode = 1;

using Clock = std::chrono::steady_clock;

// Seconds to the project's first presented frame, measured in the calling process; negative
// when no device could be made or the project could not be read.
double FirstFrameSeconds(const std::vector<std::uint8_t>& bytes)
{
    const Clock::time_point began = Clock::now();
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
    if (!device) return -1.0;
    SetRenderDevice(device.Get());
    RenderContext context;
    SetThreadRenderContext(&context);
    win32::SetProjectFolder(BuildTree() / "src");
    try {
        LoadedProject project = ReadProjectFromMemory(bytes.data(), bytes.size());
        SetThreadDocResManager(project.resources.get());
        project.show->BuildSlides();
        for (auto& slide : project.show->slides) slide->Resize(kPlayerFitMode);
        project.show->Update(0.0f);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        project.show->Render(0);
        device->EndScene();
        d3d9gl::MakeDeviceContextCurrent(device.Get());
        glFinish();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    } catch (...) {
        return -1.0;
    }
    return std::chrono::duration<double>(Clock::now() - began).count();
}

// FirstFrameSeconds in a child process, so that every sample starts from nothing made.
double FirstFrameSecondsInChild(const std::vector<std::uint8_t>& bytes)
{
    int channel[2];
    if (pipe(channel) != 0) return -1.0;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const double seconds = FirstFrameSeconds(bytes);
        const bool written = write(channel[1], &seconds, sizeof seconds) == sizeof seconds;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    double seconds = -1.0;
    if (child < 0 || read(channel[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1.0;
    close(channel[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return seconds;
}

// Wall seconds of the player binary run for one frame of project (the embedded show when
// empty); negative when it failed.
double PlayerOneFrameSeconds(const std::string& project)
{
    const Clock::time_point began = Clock::now();
    rusage usage{};
    if (!RunPlayer(project, {"MORVELIN_FRAMES=1", "MORVELIN_STEP=0.1"}, usage)) return -1.0;
    return std::chrono::duration<double>(Clock::now() - began).count();
}

// The quietest of the samples; negative when any failed.
template <class Sample>
double Quietest(benchmark::State& state, Sample sample)
{
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const double seconds = sample();
        if (seconds < 0) return -1.0;
        best = std::min(best, seconds);
    }
    return best;
}

void Report(benchmark::State& state, double seconds, double plain)
{
    if (seconds < 0) return state.SkipWithError("no device, no project, or the player failed");
    state.counters["seconds"] = seconds;
    if (plain > 0) state.counters["ratio_to_plain"] = seconds / plain;
}

double g_plainToFirstFrame = 0.0;
double g_plainPlayerOneFrame = 0.0;

void BM_ToFirstFramePlainProject(benchmark::State& state)
{
    static const std::vector<std::uint8_t> bytes = PlainProjectBytes();
    g_plainToFirstFrame = Quietest(state, [] { return FirstFrameSecondsInChild(bytes); });
    Report(state, g_plainToFirstFrame, 0.0);
}
BENCHMARK(BM_ToFirstFramePlainProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kSamples);

void BM_ToFirstFrameDemoShow(benchmark::State& state)
{
    RegisterSceneReaders();
    static const std::vector<std::uint8_t> bytes = DemoShowBytes();
    if (bytes.empty()) return state.SkipWithError("no demo show");
    Report(state, Quietest(state, [] { return FirstFrameSecondsInChild(bytes); }), g_plainToFirstFrame);
}
BENCHMARK(BM_ToFirstFrameDemoShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kSamples);

void BM_PlayerOneFramePlainProject(benchmark::State& state)
{
    static const PlainProjectFile project;
    g_plainPlayerOneFrame = Quietest(state, [] { return PlayerOneFrameSeconds(project.path.string()); });
    Report(state, g_plainPlayerOneFrame, 0.0);
}
BENCHMARK(BM_PlayerOneFramePlainProject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kSamples);

void BM_PlayerOneFrameDemoShow(benchmark::State& state)
{
    Report(state, Quietest(state, [] { return PlayerOneFrameSeconds({}); }), g_plainPlayerOneFrame);
}
BENCHMARK(BM_PlayerOneFrameDemoShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kSamples);

}  // namespace
