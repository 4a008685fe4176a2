// What a slide change costs, in frames: the embedded demo show, made to loop, played twice
// at 1280 x 720, ten frames a second of show time, each frame waiting for the device. For every change, the
// frame that changes slide (the update that activates the next slide, then its first frame)
// against the median of the eight frames after it on the same slide. Reported: the largest
// and the mean of those ratios, for the first time through the show (where every slide's
// first frame also builds the renderer's shader variants and uploads what it first draws)
// and for the second; a change that costs nothing beyond its frame is 1.0. Each loop also
// gives the slide its worst change entered, how many changes took over two frames and its
// slowest change frame in milliseconds. The C library's heap is set up as the player sets it:
// memory a change frees and takes goes to and comes from the system as it does in the player.
// The work the player does ahead in a frame's idle time runs between frames, outside their
// time. Measured twice: as the show's first play on the machine, and as a later one, which
// rehearses the draws an earlier play recorded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "demo_show_player.h"
#include "platform/win32/process_heap.h"

namespace {

constexpr float kFrameStep = 0.1f;
constexpr std::size_t kFramesAfter = 8;

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Plays the show made to loop twice and reports its changes' ratios.
void MeasureChanges(benchmark::State& state, DemoShowPlayer& player)
{
    player.MakeLoop();
    DS_SlideShow_Light& show = player.Show();
    if (show.slides.size() < 2) return state.SkipWithError("the show has no slide change");

    // Per loop: each change's ratio, the slide it entered and its frame's seconds.
    struct Change {
        double ratio;
        int into;
        double seconds;
    };
    std::vector<Change> ratios[2];
    for (auto _ : state) {
        // Each frame's seconds, with the index of the frames that changed slide.
        std::vector<double> seconds;
        std::vector<std::size_t> changes;
        std::vector<int> entered;
        int lastIndex = -1;
        const float end = 2.0f * player.loopLength + kFramesAfter * kFrameStep;
        for (float time = 0.0f; time < end; time += kFrameStep) {
            const Clock::time_point began = Clock::now();
            player.PlayFrame(time, true);
            seconds.push_back(std::chrono::duration<double>(Clock::now() - began).count());
            player.UseSpareTime();
            const int index = show.CurrentIndex();
            if (lastIndex >= 0 && index != lastIndex) {
                changes.push_back(seconds.size() - 1);
                entered.push_back(index);
            }
            lastIndex = index;
        }
        const std::size_t perLoop = show.slides.size();
        for (std::size_t n = 0; n < changes.size(); ++n) {
            const std::size_t at = changes[n];
            if (at + kFramesAfter >= seconds.size() || n >= 2 * perLoop) continue;
            const std::vector<double> after(seconds.begin() + static_cast<std::ptrdiff_t>(at + 1),
                                            seconds.begin() + static_cast<std::ptrdiff_t>(at + 1 + kFramesAfter));
            ratios[n < perLoop - 1 ? 0 : 1].push_back({seconds[at] / Median(after), entered[n], seconds[at]});
        }
    }
    for (int loop = 0; loop < 2; ++loop) {
        const std::vector<Change>& r = ratios[loop];
        if (r.empty()) return state.SkipWithError("no slide change was played");
        double sum = 0.0, overTwo = 0.0, slowest = 0.0;
        for (const Change& c : r) {
            sum += c.ratio;
            if (c.ratio > 2.0) overTwo += 1.0;
            slowest = std::max(slowest, c.seconds);
        }
        const Change& worst =
            *std::max_element(r.begin(), r.end(), [](const Change& a, const Change& b) { return a.ratio < b.ratio; });
        const std::string name = loop == 0 ? "first_loop_" : "second_loop_";
        state.counters[name + "worst"] = worst.ratio;
        // Which change it was: the index of the slide it entered.
        state.counters[name + "worst_into"] = worst.into;
        state.counters[name + "over_two_frames"] = overTwo;
        state.counters[name + "mean"] = sum / static_cast<double>(r.size());
        // The slowest change frame in milliseconds, whatever its slide's own frames cost: what
        // it takes of a display's refresh periods (16.7 ms at 60 Hz).
        state.counters[name + "slowest_ms"] = slowest * 1e3;
    }
    state.counters["changes"] = static_cast<double>(ratios[0].size() + ratios[1].size());
}

// The show's first play on this machine (as far as the player knows: the renderer's own
// shader cache is as earlier runs left it).
void BM_SlideChangeInFrames(benchmark::State& state)
{
    win32::KeepLargeBlocksMapped();  // as the player does at start-up
    DemoShowPlayer player;
    if (!player.Ready()) return state.SkipWithError("no device or no demo show");
    MeasureChanges(state, player);
}
BENCHMARK(BM_SlideChangeInFrames)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// A later play: an earlier player, on a device of its own, plays the show once and hands its
// record of draw states on, as the cache folder does between runs.
void BM_SlideChangeInFramesAfterAPlay(benchmark::State& state)
{
    win32::KeepLargeBlocksMapped();
    std::vector<std::uint8_t> record;
    {
        DemoShowPlayer earlier;
        if (!earlier.Ready()) return state.SkipWithError("no device or no demo show");
        earlier.MakeLoop();
        for (float time = 0.0f; time < earlier.loopLength; time += kFrameStep) {
            earlier.PlayFrame(time, false);
            earlier.UseSpareTime();
        }
        record = d3d9gl::ChangedDrawStates(earlier.device.Get());
    }
    DemoShowPlayer player;
    if (!player.Ready()) return state.SkipWithError("no device or no demo show");
    if (!d3d9gl::LoadDrawStates(player.device.Get(), record)) return state.SkipWithError("no draw-state record");
    state.counters["record_kib"] = static_cast<double>(record.size()) / 1024.0;
    MeasureChanges(state, player);
}
BENCHMARK(BM_SlideChangeInFramesAfterAPlay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
