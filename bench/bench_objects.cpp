// Per-frame cost of 10,000 scene objects against a plain baseline measured in the same run:
// - baseline: a loop that adds the frame step to 10,000 clocks;
// - runtime objects advancing their time lines (the four kinds in turn) and local clocks;
// - cameras moving (random wander and a three-point path, in turn);
// - 10,000 time lines mirroring one another in one chain, each asked its state and level.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "player/camera/camera.h"
#include "player/objects/render_obj.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"
#include "player/timing/depended_time_line.h"
#include "player/timing/manual_time_line.h"
#include "player/timing/smart_timing.h"

namespace {

constexpr int kObjects = 10000;
constexpr float kFrameStep = 1.0f / 60.0f;

class BenchObject : public DS_ABObj {
public:
    using DS_ABObj::DS_ABObj;
    void Update(float localClock) override { clock = localClock; }
    float clock = 0.0f;
};

void BM_PlainFrameStep(benchmark::State& state)
{
    std::vector<float> clocks(kObjects, 0.0f);
    for (auto _ : state) {
        for (float& c : clocks) c += kFrameStep;
        benchmark::DoNotOptimize(clocks.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainFrameStep);

void BM_ObjectsAdvanceTimeLines(benchmark::State& state)
{
    RegisterPlayerReaders();
    std::vector<std::unique_ptr<BenchObject>> objects;
    for (int i = 0; i < kObjects; ++i) {
        auto d = std::make_unique<DS_ABObj_Constructor>();
        d->timing.Set(i % 4, nullptr);
        d->timing.mode.Assign(2);
        if (auto* manual = dynamic_cast<ZQI_ManualTimeLine*>(d->timing.Current())) {
            AddTimeLineSegment(manual->segments, {1, 6, 2, 5});
            AddTimeLineSegment(manual->segments, {7, 9, 7.5f, 8.5f});
        }
        objects.push_back(std::make_unique<BenchObject>(std::move(d)));
    }
    // Every dependent object follows the object before it.
    for (int i = 3; i < kObjects; i += 4) {
        auto* line = static_cast<ZQI_DependedTimeLine*>(objects[static_cast<std::size_t>(i)]->GetTiming().Current());
        line->dependMode.Assign(1);
        line->leaderGuid.Set(objects[static_cast<std::size_t>(i - 2)]->Description()->guid, nullptr);
    }
    float now = 0.0f;
    for (auto _ : state) {
        now += kFrameStep;
        for (auto& object : objects) object->Advance(now);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ObjectsAdvanceTimeLines);

// Block i mirrors block i + 1; the last runs a random time line. Every mirror is asked, as
// every object in a chain asks its own time line each frame.
void BM_MirrorChainAsked(benchmark::State& state)
{
    std::vector<std::unique_ptr<ZQI_SmartTiming>> blocks;
    for (int i = 0; i <= kObjects; ++i) blocks.push_back(std::make_unique<ZQI_SmartTiming>());
    std::vector<ZQI_DependedTimeLine*> mirrors;
    for (int i = 0; i < kObjects; ++i) {
        auto line = std::make_unique<ZQI_DependedTimeLine>();
        line->leader = blocks[static_cast<std::size_t>(i + 1)].get();
        mirrors.push_back(line.get());
        blocks[static_cast<std::size_t>(i)]->value = ZQI_SmartTiming::kDependent;
        blocks[static_cast<std::size_t>(i)]->SetTimeLine(std::move(line));
    }
    blocks.back()->Set(ZQI_SmartTiming::kRandom, nullptr);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const ZQI_DependedTimeLine* m : mirrors) sum += m->GetLevel() + float(m->GetState());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MirrorChainAsked);

void BM_CamerasUpdate(benchmark::State& state)
{
    RenderContext context;
    SetThreadRenderContext(&context);
    std::vector<std::unique_ptr<DSM_Camera>> cameras;
    TextureRef picture;
    picture.width = 1000;
    picture.height = 500;
    for (int i = 0; i < kObjects; ++i) {
        auto camera = std::make_unique<DSM_Camera>();
        camera->mode.Assign(i % 2 ? DSM_Camera::kRandom : DSM_Camera::kPath);
        for (float x : {100.0f, 500.0f, 900.0f})
            camera->path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(x, 250.0f, 0.0f)), nullptr)->time.Assign(3.0f);
        camera->UpdateViewport(QuadGeometry(), picture, 1, false);
        camera->Restart(true);
        cameras.push_back(std::move(camera));
    }
    float now = 0.0f;
    for (auto _ : state) {
        now += kFrameStep;
        for (auto& camera : cameras) camera->Update(now);
        benchmark::ClobberMemory();
    }
    SetThreadRenderContext(nullptr);
}
BENCHMARK(BM_CamerasUpdate);

}  // namespace
