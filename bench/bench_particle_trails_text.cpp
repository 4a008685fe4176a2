// Trails, curves and text glyphs per frame, each as items (trace points, curve nodes, glyphs)
// per second against the baseline: the bare frame step of as many plain particle records, run
// in the same program. The ratios show what the trail bookkeeping, the node refinement and the
// crawl along a curve cost over a particle that only steps.
#include <benchmark/benchmark.h>

#include <memory>

#include "geometry/curves/control_points.h"
#include "geometry/shapes/curve_shapes.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/engine/populations/trace_line.h"
#include "player/timing/smart_timing.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kHeads = 500;
constexpr int kGlyphs = 2000;

std::size_t TrailPoints(const ZQI_PtclSysPhys_TraceLine& trace)
{
    std::size_t n = 0;
    for (const StripeRecord& r : trace.records) n += r.points->particles.size();
    return n;
}

void BM_Baseline_BareFrameStep(benchmark::State& state)
{
    ParticleList list;
    for (int i = 0; i < kGlyphs; ++i) list.emplace_back(new Particle(D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f)));
    for (auto _ : state) {
        UpdateParticleVector(list, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

// Heads moving 1 unit a frame, their trails at steady length (a point every 3 units, 1 s life).
void BM_TraceLineFrame(benchmark::State& state)
{
    crt::srand(1);
    ZQI_PtclSysPhys_TraceLine trace;
    ParticleList heads;
    for (int i = 0; i < kHeads; ++i) {
        heads.emplace_back(new Particle(D3DXVECTOR3(0.0f, static_cast<float>(i), 0.0f)));
        trace.StartTrace(heads.back());
    }
    auto frame = [&] {
        for (DS_SafePtr<Particle>& h : heads) {
            h->Position().x += 1.0f;
            h->Update(kStep);
        }
        trace.Update(nullptr, kStep);
    };
    for (int i = 0; i < 120; ++i) frame();
    const std::size_t points = TrailPoints(trace);
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points));
}

// Fractal curves of 5 levels (33 nodes): the curve particle and every midpoint each frame.
void BM_FractalCurveFrame(benchmark::State& state)
{
    crt::srand(1);
    ZQI_PtclSysPhys_FractalCurv fractal;
    ParticleList parents;
    for (int i = 0; i < kGlyphs / 33; ++i) parents.emplace_back(new Particle());
    fractal.SpawnFor(&parents);
    for (auto _ : state) {
        fractal.Update(nullptr, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(parents.size()) * 33);
}

// Curves whose parents all die in one frame (born together, one lifetime): the frame that
// drops every record, per curve dropped.
void BM_CurvesAllEndInOneFrame(benchmark::State& state)
{
    const auto curves = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        crt::srand(1);
        ZQI_PtclSysPhys_LineCurv line;
        line.segments.value = 1;
        ParticleList parents;
        for (std::size_t i = 0; i < curves; ++i) parents.emplace_back(new Particle());
        line.SpawnFor(&parents);
        for (DS_SafePtr<Particle>& p : parents) p->flags |= kParticleDead;
        state.ResumeTiming();
        line.Update(nullptr, kStep);
        benchmark::ClobberMemory();
        state.PauseTiming();
        line.records.clear();
        parents.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(curves));
}

// Glyphs of one long line crawling along a two-node curve, free-running.
void BM_CrawlingTextFrame(benchmark::State& state)
{
    crt::srand(1);
    ZQI_PtclSysPhys_CrawlingText crawl;
    auto line = std::make_unique<ZQI_VGeom2D_CubicSpline>();
    const DX_SmartPnt from(D3DXVECTOR3(0.0f, 0.0f, 0.0f)), to(D3DXVECTOR3(1000.0f, 200.0f, 0.0f));
    line->AppendNode(&from);
    line->AppendNode(&to);
    line->Curve().Rebuild();
    crawl.shape.SetObject(line.release());
    TextLayoutLine text;
    for (int i = 0; i < kGlyphs; ++i) {
        TextLayoutGlyph g;
        g.code = 'a' + static_cast<uint32_t>(i % 26);
        g.x = static_cast<float>(i) * 10.0f;
        g.width = 10.0f;
        g.height = 16.0f;
        g.printable = true;
        text.glyphs.push_back(g);
    }
    text.width = static_cast<float>(kGlyphs) * 10.0f;
    crawl.layout = {text};
    ParticleList parents{DS_SafePtr<Particle>(new Particle())};
    crawl.SpawnFor(&parents);
    for (auto _ : state) {
        crawl.Update(nullptr, kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}

BENCHMARK(BM_Baseline_BareFrameStep);
BENCHMARK(BM_TraceLineFrame);
BENCHMARK(BM_FractalCurveFrame);
BENCHMARK(BM_CurvesAllEndInOneFrame)->Arg(2000)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrawlingTextFrame);

}  // namespace
