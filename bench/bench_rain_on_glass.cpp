// A rain frame over 2,000 drops at rest on a pane (each drop stepped twice, sorted along y and
// swept for overlaps, then written as quads) as a ratio to the base classic system's frame
// over the same drops (stepped once and written as quads); and the same drops landed in one
// long row (each drop's sweep window then holds every later drop) against the grid. And a
// pane's pre-roll at its slide's activation against the same base frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "particles/classic/classic_quads.h"
#include "particles/classic/rain_on_glass.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr int kColumns = 50, kRows = 40;  // 2,000 drops
constexpr float kStep = 1.0f / 60.0f;
constexpr unsigned kDropSize = 16;  // drops 14.4 px across, 25 x 18 px apart: neighbours, no merges

// A classic system that only steps its particles: the base system's frame.
class PlainSystem : public ZQI_ParticleSystemCtrl {
public:
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    CtrlParticleList Emit(float) override { return {}; }
};

// The drops of a pane landed on a grid (or all in one row, as far apart along it), with their
// routines as the rain gives them.
void LandDrops(DS_RainOnGlass& rain, CtrlParticleList& into, bool oneRow = false)
{
    crt::srand(7);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const float x = oneRow ? 20.0f + 25.0f * float(row * kColumns + column) : 20.0f + 25.0f * float(column);
            const D3DXVECTOR3 at(x, oneRow ? 20.0f : 20.0f + 18.0f * float(row), 0.0f);
            CtrlParticleHolder p(new CtrlParticle(at));
            rain.InitDrop(*p);
            p->Update(0.2f);
            p->position = at;
            into.push_back(p);
        }
    }
}

template <class System>
void RunFrames(benchmark::State& state, System& system)
{
    std::vector<DX_V::PCT> quads(4 * system.particles.size());
    const float size = float(system.params.particleSize.value);
    float t = 0.0f;
    system.Update(t);
    for (auto _ : state) {
        system.Update(t += kStep);
        DX_V::PCT* q = quads.data();
        for (const CtrlParticleHolder& p : system.particles) {
            WriteParticleQuad(system.params, *p, size, size, q);
            q += 4;
        }
        benchmark::ClobberMemory();
    }
    if (system.particles.size() != std::size_t(kColumns * kRows)) state.SkipWithError("drops were lost or merged");
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}

// An attached pane whose quad holds every drop, with no new drops.
void PreparePane(DS_RainOnGlass& rain, bool oneRow = false)
{
    rain.params.particleSize.Assign(kDropSize);
    rain.counter.rate.Set(0, nullptr);
    const float width = oneRow ? 25.0f * float(kColumns * kRows) + 200.0f : 2000.0f;
    rain.shape.quad.SetFromCentre(width, 2000.0f, D3DXVECTOR3(width / 2.0f - 100.0f, 360.0f, 0.0f));
    rain.Attach(nullptr);
}

void BM_Baseline_BaseSystemFrame(benchmark::State& state)
{
    // The drops' colour routines read the pane's block: it outlives them.
    DS_RainOnGlass rain;
    PreparePane(rain);
    PlainSystem plain;
    plain.params.particleSize.Assign(kDropSize);
    plain.params.flags = rain.params.flags;
    LandDrops(rain, plain.particles);
    RunFrames(state, plain);
}

void BM_RainFrameSortAndSweep(benchmark::State& state)
{
    DS_RainOnGlass rain;
    PreparePane(rain);
    LandDrops(rain, rain.particles);
    RunFrames(state, rain);
}

void BM_RainFrameOneRow(benchmark::State& state)
{
    DS_RainOnGlass rain;
    PreparePane(rain, true);
    LandDrops(rain, rain.particles, true);
    RunFrames(state, rain);
}

// A pane's pre-roll when its slide is activated: fifteen seconds of 0.1 s steps of a full
// 1280 x 720 pane with 50 new drops a second (each step sorts and sweeps the drops for
// merges), timed beside the base system's frame above.
void BM_RainPreRoll(benchmark::State& state)
{
    crt::srand(7);
    DS_RainOnGlass rain;
    rain.params.particleSize.Assign(26);
    rain.params.startAngleSpread.Assign(25);
    rain.shape.quad.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    rain.counter.rate.Set(250, nullptr);
    rain.slideSpeed.Set(90, nullptr);
    rain.slideDirection.Set(270, nullptr);
    rain.slideDirection.UpdateVectors();
    rain.Attach(nullptr);
    for (auto _ : state) {
        rain.particles.clear();
        rain.Restart();
        benchmark::ClobberMemory();
    }
    if (rain.particles.empty()) state.SkipWithError("no drop made");
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Baseline_BaseSystemFrame);
BENCHMARK(BM_RainPreRoll);
BENCHMARK(BM_RainFrameSortAndSweep);
BENCHMARK(BM_RainFrameOneRow);

}  // namespace
