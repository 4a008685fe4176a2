// A frame of N full-screen layers composed by the root layer at 1280 x 720 (each layer an
// object that switches to a fresh layer and draws one full-screen quad reading the picture
// below it; plus the background picture, the clears and the last switch into the back
// buffer), against N plain full-screen textured quads drawn through the device in the same
// run. Each iteration waits for the GPU; compare the two as a ratio of frame times.
// BM_LayerCost gives what one more layer adds to a frame in plain passes (unblended
// full-screen quads timed in the same benchmark: in batches into one target, and each drawn
// and finished alone, as the background effects are timed) and in least layers
// (layer_pass.h: the one unblended full-screen pass a layer cannot do without, reading the
// target below it), for two kinds of layer object: one drawing a blended screen quad, and
// one drawing its quad through an effect pass that honours the layer flags, as the
// background effects do. BM_LeastLayerFloor sets the least layer beside the same pass drawn
// with the least fragment shader written by hand (hand_written_pass.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "headless_device.h"
#include "hand_written_pass.h"
#include "layer_pass.h"
#include "plain_pass.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/textured_quad_node.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

// A pixel shader that copies the picture below, as a background effect's pass reads it.
const char* kCopyEffect = R"(
texture Below;
sampler Source = sampler_state { Texture = <Below>; MinFilter = Linear; MagFilter = Linear; };
float4 Copy(float2 uv : TEXCOORD0) : COLOR { return tex2D(Source, uv); }
technique Layer { pass { AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
                         PixelShader = compile ps_2_0 Copy(); } }
)";

// Switches to a fresh layer, then draws the picture below it over the whole screen: as a
// blended screen quad, or through the effect (null: the screen quad).
class LayerObject : public DS_ABObj {
public:
    LayerObject(TexturedQuadNode* quad, ID3DXEffect* effect)
        : DS_ABObj(std::make_unique<DS_ABObj_Constructor>()), quad_(quad), effect_(effect)
    {
    }
    void Update(float) override {}
    int LayerCount() override { return 1; }
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override
    {
        renderer.SwitchLayer(layersLeft, true);
        Draw(renderer);
    }
    void Draw(DS_ABRender& renderer) override
    {
        DS_2D_Light& compositor = Compositor(renderer);
        if (effect_) {
            effect_->SetTexture("Below", compositor.GetBackgroundInput());
            compositor.DrawBackgroundQuadWithEffect(effect_);
            return;
        }
        quad_->texture = ComPtr<IDirect3DTexture9>::Share(compositor.GetBackgroundInput());
        compositor.DrawScreenTexturedQuad(*quad_);
    }

private:
    TexturedQuadNode* quad_;
    ID3DXEffect* effect_;
};

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    ComPtr<IDirect3DTexture9> picture;
    RenderContext context;
    std::unique_ptr<DS_2D_Light> light;
    TexturedQuadNode screenQuad;
    ComPtr<ID3DXEffect> copyEffect;

    Scene()
    {
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight);
        if (!device) return;
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        device->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                              picture.ReleaseAndGetAddressOf(), nullptr);
        D3DLOCKED_RECT lr;
        picture->LockRect(0, &lr, nullptr, 0);
        for (UINT y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(lr.pBits) + y * lr.Pitch);
            for (UINT x = 0; x < kWidth; ++x) row[x] = 0xFF000000u | (x * 0x01F3u + y * 0x0A31u) * 2654435761u >> 8;
        }
        picture->UnlockRect(0);

        light = std::make_unique<DS_2D_Light>();
        light->InitDeviceObjects();
        TextureRef ref;
        ref.texture = picture;
        ref.width = kWidth;
        ref.height = kHeight;
        ref.aspect = float(kHeight) / float(kWidth);
        light->backgroundQuad.pictureRef = ref;
        light->backgroundQuad.FitToImage(ref);
        light->SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light->UpdateViewport(screen);
        screenQuad.Build(picture.Get(), screen);
        if (FAILED(D3DXCreateEffect(device.Get(), kCopyEffect, UINT(std::strlen(kCopyEffect)), nullptr, nullptr, 0,
                                    nullptr, copyEffect.ReleaseAndGetAddressOf(), nullptr)))
            copyEffect.Reset();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void Wait(IDirect3DDevice9* device)
{
    d3d9gl::MakeDeviceContextCurrent(device);
    glFinish();
}

// Baseline: the same full-screen textured screen quad N times, with the states the layers use.
void BM_PlainFullScreenQuads(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    const int n = int(state.range(0));
    for (auto _ : state) {
        s.device->BeginScene();
        for (int i = 0; i < n; ++i) s.light->DrawScreenTexturedQuad(s.screenQuad);
        s.device->EndScene();
        Wait(s.device.Get());
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainFullScreenQuads)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// n full-screen layer objects over the given quads (one each), drawing through effect
// when there is one.
class Layers {
public:
    explicit Layers(int n, ID3DXEffect* effect = nullptr) : quads_(static_cast<std::size_t>(n))
    {
        for (TexturedQuadNode& q : quads_) {
            QuadGeometry screen;
            screen.SetToBackBuffer();
            q.Build(nullptr, screen);
            objects_.emplace_back(new LayerObject(&q, effect));
        }
    }

    // One composed frame of the layers, finished on the GPU.
    void Frame(Scene& s)
    {
        s.device->BeginScene();
        int layersLeft = int(objects_.size());
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        s.light->BeginDraw();
        s.light->DrawBackground(0);
        s.light->Composite(objects_, layersLeft);
        s.light->FinishFrame(0);
        s.device->EndScene();
        Wait(s.device.Get());
    }

    // Seconds of the median of rounds frames.
    double Seconds(Scene& s, int rounds = 9)
    {
        std::vector<double> times;
        Frame(s);
        for (int r = 0; r < rounds; ++r) {
            const auto start = std::chrono::steady_clock::now();
            Frame(s);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
        return times[std::size_t(rounds / 2)];
    }

private:
    std::vector<TexturedQuadNode> quads_;
    std::vector<DS_SafePtr<DS_ABObj>> objects_;
};

void BM_ComposedFullScreenLayers(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    Layers layers(int(state.range(0)));
    for (auto _ : state) layers.Frame(s);
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposedFullScreenLayers)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one more layer adds: (frame of 9 layers - frame of 1 layer) / 8, over one plain pass
// and over one least layer; screen_ for the blended screen quad objects, effect_ for those
// drawing through the effect pass.
void BM_LayerCost(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device || !s.copyEffect) return state.SkipWithError("no device or effect");
    Layers one(1), nine(9), effectOne(1, s.copyEffect.Get()), effectNine(9, s.copyEffect.Get());
    PlainPass plain(s.device.Get(), kWidth, kHeight);
    LayerPass least(s.device.Get(), kWidth, kHeight);
    double screen = 0.0, effect = 0.0, pass = 0.0, lonePass = 0.0, leastPass = 0.0;
    for (auto _ : state) {
        screen += (nine.Seconds(s) - one.Seconds(s)) / 8.0;
        effect += (effectNine.Seconds(s) - effectOne.Seconds(s)) / 8.0;
        pass += plain.Seconds();
        lonePass += plain.LoneSeconds();
        leastPass += least.Seconds();
    }
    if (pass <= 0.0 || lonePass <= 0.0 || leastPass <= 0.0) return;
    state.counters["effect_lone_passes"] = effect / lonePass;
    state.counters["least_layer_lone_passes"] = leastPass / lonePass;
    state.counters["plain_passes_per_layer"] = screen / pass;
    state.counters["screen_least_layers"] = screen / leastPass;
    state.counters["effect_plain_passes"] = effect / pass;
    state.counters["effect_least_layers"] = effect / leastPass;
}
BENCHMARK(BM_LayerCost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The least layer beside the same pass with the least fragment shader written by hand (one
// texture read), both over one lone plain pass, timed in turns: what the renderer itself
// needs for a layer, and how far the device's own program for it stays above that. The
// hand-written pass reading a picture of the target's size that no pass writes tells the
// wait for the target below from the reading of a larger texture.
void BM_LeastLayerFloor(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    PlainPass plain(s.device.Get(), kWidth, kHeight);
    LayerPass least(s.device.Get(), kWidth, kHeight);
    HandWrittenPass copy(s.device.Get(), kWidth, kHeight, false, R"(#version 330
uniform sampler2D ff_Sampler0;
in vec2 uv;
out vec4 colour;
void main() { colour = texture(ff_Sampler0, uv); }
)");
    double lonePass = 0.0, leastPass = 0.0, handPass = 0.0, handPicture = 0.0;
    for (auto _ : state) {
        lonePass += plain.LoneSeconds();
        leastPass += least.Seconds();
        handPass += least.StepSeconds([&](int i) {
            least.Target(i + 1);
            copy.Draw(least.Texture(i), D3DTADDRESS_WRAP);
        });
        // The same passes reading the picture, which no pass writes: without the wait for
        // the target below.
        handPicture += least.StepSeconds([&](int i) {
            least.Target(i + 1);
            copy.Draw(s.picture.Get(), D3DTADDRESS_WRAP);
        });
    }
    if (lonePass <= 0.0 || handPass <= 0.0) return;
    state.counters["least_layer_lone_passes"] = leastPass / lonePass;
    state.counters["hand_layer_lone_passes"] = handPass / lonePass;
    state.counters["least_layer_hand_layers"] = leastPass / handPass;
    state.counters["hand_picture_lone_passes"] = handPicture / lonePass;
}
BENCHMARK(BM_LeastLayerFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(12);

}  // namespace
