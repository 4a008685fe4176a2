// Peak memory (the largest resident set) of the player binary playing the embedded demo show
// headless through the whole show, against the same binary playing a one-slide project over
// the default background for as many frames in the same run: the ratio is what the demo
// show's slides, pictures, objects and render targets add to the player itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_show_file.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/project_loading.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show.h"
#include "scene/scene_readers.h"

namespace {

constexpr float kStep = 0.25f;

std::filesystem::path Player() { return BuildTree() / "src" / "morvelin"; }

// Frames at a quarter second each through the whole show, into its closing slide's hold.
std::string FramesThroughTheShow()
{
    RegisterSceneReaders();
    const std::vector<std::uint8_t> bytes = DemoShowBytes();
    float length = 60.0f;
    if (!bytes.empty()) length = ShowLength(*ReadProjectFromMemory(bytes.data(), bytes.size()).show);
    return "MORVELIN_FRAMES=" + std::to_string(static_cast<int>(length / kStep) + 8);
}

// The plain project lives in the temporary folder for the program's run.
struct PlainProject {
    std::filesystem::path path;
    PlainProject()
    {
        RegisterPlayerReaders();
        DS_SlideShow_Light show;
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        show.slides.emplace_back(slide.release());
        DS_DocResManager resources;
        const std::vector<std::uint8_t> bytes = SaveProjectBytes(show, resources);
        path = std::filesystem::temp_directory_path() / ("morvelin_bench_plain_" + std::to_string(getpid()) + ".kvt");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~PlainProject()
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
};

// The player's largest resident set in bytes, playing project (the embedded show when empty);
// -1 when it could not run or did not end with exit code 0.
double PeakBytes(const std::string& project)
{
    const std::string player = Player().string();
    static const std::string frames = FramesThroughTheShow();
    const std::string step = "MORVELIN_STEP=" + std::to_string(kStep);
    const pid_t child = fork();
    if (child == 0) {
        char* environment[] = {const_cast<char*>("MORVELIN_HEADLESS=1"), const_cast<char*>(frames.c_str()),
                               const_cast<char*>(step.c_str()), nullptr};
        std::vector<char*> arguments{const_cast<char*>(player.c_str())};
        if (!project.empty()) arguments.push_back(const_cast<char*>(project.c_str()));
        arguments.push_back(nullptr);
        execve(player.c_str(), arguments.data(), environment);
        _exit(127);
    }
    if (child < 0) return -1.0;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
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
    static const PlainProject project;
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
