// Parameter and envelope costs against a plain baseline measured in the same run:
// - a Set announced to four controls (undo snapshot first) against a bare store;
// - a graph walked with the forward cursor over growing ages against a fresh cursor per call;
// - a fresh cursor on a graph of 10 000 nodes (a hostile file's) against the 65-node graph;
// - one envelope evaluation per frame against catching up from far behind, where whole
//   periods are jumped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/chrono/chrono.h"
#include "framework/graphs/value_graph.h"
#include "framework/params/media_param_t.h"

namespace {

struct Counter : MediaControl {
    int n = 0;
    void OnChanged(MediaControl*) override { ++n; }
};

void BM_StoreBaseline(benchmark::State& state)
{
    float value = 0.0f;
    float v = 0.0f;
    for (auto _ : state) {
        v += 1.0f;
        value = v;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_StoreBaseline);

void BM_SetFourControls(benchmark::State& state)
{
    MediaParamT<float> p(0.0f);
    Counter c[3];
    for (auto& x : c) p.AddControl(&x);
    float v = 0.0f;
    for (auto _ : state) {
        v += 1.0f;
        p.Set(v, nullptr);
    }
    benchmark::DoNotOptimize(c[2].n);
    for (auto& x : c) p.RemoveControl(&x);
}
BENCHMARK(BM_SetFourControls);

ZQI_VGraph_Line& Graph()
{
    static ZQI_VGraph_Line g = [] {
        ZQI_VGraph_Line line;
        std::vector<GraphNode> nodes;
        for (int i = 0; i <= 64; ++i) nodes.emplace_back(i / 64.0f, (i % 3) * 0.5f);
        line.SetNodes(nodes);
        return line;
    }();
    return g;
}

// A particle's life: 256 ages from 0 to 1.
template <bool Forward>
void GraphOverLife(benchmark::State& state)
{
    const ZQI_VGraph_Line& g = Graph();
    for (auto _ : state) {
        uint32_t cursor = 1;
        float sum = 0.0f;
        for (int i = 0; i < 256; ++i) {
            uint32_t fresh = 1;
            sum += g.ValueAt(i / 256.0f, Forward ? &cursor : &fresh);
        }
        benchmark::DoNotOptimize(sum);
    }
}
void BM_GraphFreshCursorBaseline(benchmark::State& state) { GraphOverLife<false>(state); }
void BM_GraphForwardCursor(benchmark::State& state) { GraphOverLife<true>(state); }
BENCHMARK(BM_GraphFreshCursorBaseline);
BENCHMARK(BM_GraphForwardCursor);

// The same 256 ages on 10 000 nodes, each with a fresh cursor as a particle's effect asks.
void BM_GraphFreshCursorManyNodes(benchmark::State& state)
{
    static const ZQI_VGraph_Line g = [] {
        ZQI_VGraph_Line line;
        std::vector<GraphNode> nodes;
        for (int i = 0; i <= 10000; ++i) nodes.emplace_back(i / 10000.0f, (i % 3) * 0.5f);
        line.SetNodes(nodes);
        return line;
    }();
    for (auto _ : state) {
        float sum = 0.0f;
        for (int i = 0; i < 256; ++i) {
            uint32_t fresh = 1;
            sum += g.ValueAt(i / 256.0f, &fresh);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GraphFreshCursorManyNodes);

ZQI_Chrono_Default Envelope()
{
    ZQI_Chrono_Default e;
    e.mode.value = 1;
    e.active.value = 0.02f;
    e.pause.value = 0.01f;
    return e;
}

void BM_EnvelopePerFrameBaseline(benchmark::State& state)
{
    ZQI_Chrono_Default e = Envelope();
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(e.Evaluate(t));
    }
}
BENCHMARK(BM_EnvelopePerFrameBaseline);

// Each call starts a cycle of 0.03 s from time 0 and evaluates it at an hour.
void BM_EnvelopeFarBehind(benchmark::State& state)
{
    ZQI_Chrono_Default e = Envelope();
    for (auto _ : state) {
        e.Reset();
        benchmark::DoNotOptimize(e.Evaluate(3600.0f));
    }
}
BENCHMARK(BM_EnvelopeFarBehind);

}  // namespace
