// The embedded demo show, made to loop, played at 1280 x 720 with a large fixed step, as the
// player plays it (the show's update, the clear, the slide, the present), for at least ten
// loops and half an hour of show time, sampling the resident set after every frame. Reported:
// the largest resident set of the first loop and of the last, and their ratio: a show that
// keeps nothing per loop stays at 1.0. The per-loop figures come as loop_N_MiB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "demo_show_player.h"
#include "platform/win32/process_heap.h"

namespace {

constexpr float kFrameStep = 1.0f;
constexpr int kMinLoops = 10;
constexpr float kMinShowSeconds = 30.0f * 60.0f;

// The resident set now, in bytes; 0 when it cannot be read.
double ResidentBytes()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0.0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0.0;
}

constexpr double kMiB = 1024.0 * 1024.0;

void BM_DemoShowLoopedMemory(benchmark::State& state)
{
    win32::KeepLargeBlocksMapped();  // as the player does at start-up
    DemoShowPlayer player;
    if (!player.Ready()) return state.SkipWithError("no device or no demo show");
    player.MakeLoop();
    DS_SlideShow_Light& show = player.Show();
    const float loopLength = player.loopLength;
    if (!(loopLength > 0.0f) || show.slides.size() < 2) return state.SkipWithError("the show does not loop");
    const int loops = std::max(kMinLoops, static_cast<int>(std::ceil(kMinShowSeconds / loopLength)));

    std::vector<double> loopPeaks;
    std::int64_t frames = 0;
    for (auto _ : state) {
        loopPeaks.assign(1, 0.0);
        int lastIndex = 0;
        for (double time = 0.0; static_cast<int>(loopPeaks.size()) <= loops; time += kFrameStep) {
            player.PlayFrame(static_cast<float>(time), false);
            player.UseSpareTime();
            ++frames;
            // A loop ends when the show comes back to its first slide.
            const int index = show.CurrentIndex();
            if (index == 0 && lastIndex != 0) loopPeaks.push_back(0.0);
            lastIndex = index;
            loopPeaks.back() = std::max(loopPeaks.back(), ResidentBytes());
        }
        loopPeaks.pop_back();  // the first frame of the loop after the last
    }
    for (std::size_t i = 0; i < loopPeaks.size(); ++i)
        state.counters["loop_" + std::to_string(i + 1) + "_MiB"] = loopPeaks[i] / kMiB;
    state.counters["first_loop_MiB"] = loopPeaks.front() / kMiB;
    state.counters["last_loop_MiB"] = loopPeaks.back() / kMiB;
    state.counters["last_to_first"] = loopPeaks.back() / loopPeaks.front();
    state.counters["show_seconds"] = static_cast<double>(frames) * kFrameStep;
    state.counters["loop_seconds"] = loopLength;
}
BENCHMARK(BM_DemoShowLoopedMemory)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
