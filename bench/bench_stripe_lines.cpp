// A stripe-line frame against its offsetters alone, both measured in the same run: 50 fractal
// curves of 33 points each, stepped, turned into strokes and written as bands into the node's
// draw item, reported as a multiple of building the 50 straight-skeleton offsetters of the same
// points (counter "x_offsetter_builds").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "geometry/shapes/area_shapes.h"
#include "headless_device.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/stripe_line.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"

namespace {

// The headless device's size, also set as the render context's picture size; the spot rectangle's
// centre of 320, 180 is its middle.
constexpr UINT kWidth = 640;
constexpr UINT kHeight = 360;

// Built once per run and shared by both benchmarks: the constructor makes the device, context and
// document current for the thread before the particle tree is built from them.
struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    ZQI_PtclSys_Builder description;
    ZQI_PtclSysNode_FractalLine* stripe = nullptr;
    std::unique_ptr<DS_ABObj> made;
    float time = 0.0f;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        // When no device is made, everything after stays unset (stripe null, made empty), which is
        // why each benchmark checks the device before touching either.
        if (!device) return;
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        context.pictureWidth = float(kWidth);
        context.pictureHeight = float(kHeight);
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());

        stripe = new ZQI_PtclSysNode_FractalLine();
        // 2^5 + 1 = 33 points a curve, 100 units long and 8 wide.
        stripe->curves->levels.Assign(5u);
        stripe->curves->lineAttribute1.pair.value.Set(100u, nullptr);
        stripe->curves->lineAttribute0.pair.value.Set(8u, nullptr);
        // 10 columns by 5 rows gives the 50 fixed spots, set in a 500 x 300 rectangle around the
        // picture's middle, that make the 50 curves.
        auto* spots = new ZQI_PtclSysPhys_FixedSpots();
        spots->columns.Assign(10u);
        spots->rows.Assign(5u);
        auto* area = new ZQI_VGeom2D_Rect();
        area->width.Assign(500u);
        area->height.Assign(300u);
        area->centre.Assign(D3DXVECTOR3(320.0f, 180.0f, 0.0f));
        spots->shape.SetObject(area);
        stripe->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(spots);
        // The node joins the description's root as a child and is linked back to it as its parent
        // before the render object is made from the tree.
        description.root->children.value.emplace_back(stripe);
        stripe->parent = description.root.Get();
        made = description.CreateRenderObject();
        // One frame runs here, so the offsetter baseline finds the strokes of a stepped frame even
        // when it runs first.
        Frame();
    }

    void Frame()
    {
        // 0.04 s of show time per frame; time carries on across benchmarks, so each starts where
        // the last left it.
        time += 0.04f;
        made->Update(time);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The offsetters of the frame's strokes, built again from their points.
void BuildOffsetters(const std::vector<StrokeRecord>& strokes)
{
    for (const StrokeRecord& stroke : strokes) {
        ZQI_StraightSkeletonOffset offsetter;
        offsetter.SetPoints(int(stroke.points.size()), [&](int i) { return stroke.points[std::size_t(i)].position; });
        // A fresh offsetter per stroke, offset by 8, the curves' width.
        offsetter.Build(8.0f);
        benchmark::DoNotOptimize(offsetter.Points().data());
    }
}

// Mean nanoseconds for one set of the frame's offsetter builds: 2 ms over the 200 rounds gives
// 10,000 ns.
double OffsetterNanoseconds(const std::vector<StrokeRecord>& strokes)
{
    const int rounds = 200;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) BuildOffsetters(strokes);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / rounds;
}

void BM_Baseline_OffsettersAlone(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    // The strokes are copied once; the timed loop only builds offsetters and never steps a frame.
    const std::vector<StrokeRecord> strokes = s.stripe->strokes;
    for (auto _ : state) BuildOffsetters(strokes);
    state.counters["curves"] = double(strokes.size());
}

void BM_StripeLineFrame(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    // Timed before the loop with its own clock; a 30,000 ns frame against a 10,000 ns baseline
    // gives 3.0.
    const double baseline = OffsetterNanoseconds(s.stripe->strokes);
    std::int64_t frames = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        s.Frame();
        ++frames;
    }
    const auto end = std::chrono::steady_clock::now();
    const double each = std::chrono::duration<double, std::nano>(end - start).count() / double(frames);
    state.counters["x_offsetter_builds"] = each / baseline;
    // The triangles of the object's first draw item after the last frame; at throws
    // std::out_of_range if there is no item.
    state.counters["triangles"] = double(static_cast<ZQI_PtclSys_Obj&>(*s.made).items.at(0).triangleCount);
}

BENCHMARK(BM_Baseline_OffsettersAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StripeLineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
