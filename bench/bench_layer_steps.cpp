// Where a compositor layer's time goes on the software renderer, step by step, at 1280 x 720.
// Each step is repeated in a frame finished on the GPU and its cost per repetition given in
// least layers (layer_pass.h: an unblended full-screen pass reading the target drawn before)
// and in plain passes (plain_pass.h), both timed in the same run:
//   clear:           a clear of the other target of the pair, nothing drawn on it
//   point_layer:     the least layer sampling without filtering
//   cleared_blended: the least layer after a clear of its target, blended with source alpha
//                    (what a layer object drawing a blended screen quad into a fresh layer does)
//   same_target:     the least layer's quad drawn again and again into one target, as a plain
//                    pass is: the rasteriser shades only the last of quads that cover a tile
#include <benchmark/benchmark.h>

#include "headless_device.h"
#include "layer_pass.h"
#include "plain_pass.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

struct Rig {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;

    Rig() { device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight); }
};

void BM_LayerSteps(benchmark::State& state)
{
    static Rig rig;
    if (!rig.device) return state.SkipWithError("no device");
    IDirect3DDevice9* d = rig.device.Get();
    PlainPass plain(d, kWidth, kHeight);
    LayerPass layer(d, kWidth, kHeight);
    if (!plain.Ready() || !layer.Ready()) return state.SkipWithError("no targets");
    auto filter = [d](DWORD f) {
        d->SetSamplerState(0, D3DSAMP_MINFILTER, f);
        d->SetSamplerState(0, D3DSAMP_MAGFILTER, f);
    };
    double plainPass = 0, least = 0, clear = 0, point = 0, blended = 0, same = 0;
    for (auto _ : state) {
        plainPass += plain.Seconds();
        least += layer.Seconds();
        clear += layer.StepSeconds([&](int i) {
            layer.Target(i + 1);
            d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        });
        point += layer.StepSeconds([&](int i) {
            filter(D3DTEXF_POINT);
            layer.Target(i + 1);
            layer.Quad(i);
        });
        blended += layer.StepSeconds([&](int i) {
            layer.Target(i + 1);
            d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
            layer.Quad(i);
        });
        same += layer.StepSeconds([&](int) {
            layer.Target(1);
            layer.Quad(0);
        });
    }
    if (plainPass <= 0 || least <= 0) return;
    state.counters["least_layer_in_plain_passes"] = least / plainPass;
    const std::pair<const char*, double> steps[] = {
        {"clear", clear}, {"point_layer", point}, {"cleared_blended", blended}, {"same_target", same}};
    for (const auto& [name, seconds] : steps) state.counters[name] = seconds / least;
}
BENCHMARK(BM_LayerSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
