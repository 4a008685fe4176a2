// A frame of N full-screen layers composed by the root layer at 1280 x 720 (each layer an
// object that switches to a fresh layer and draws one full-screen quad reading the picture
// below it; plus the background picture, the clears and the last switch into the back
// buffer), against N plain full-screen textured quads drawn through the device in the same
// run. Each iteration waits for the GPU; compare the two as a ratio of frame times.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "headless_device.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/textured_quad_node.h"

namespace {

constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;

// Switches to a fresh layer, then draws the picture below it over the whole screen.
class LayerObject : public DS_ABObj {
public:
    explicit LayerObject(TexturedQuadNode* quad) : DS_ABObj(std::make_unique<DS_ABObj_Constructor>()), quad_(quad) {}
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
        quad_->texture = ComPtr<IDirect3DTexture9>::Share(compositor.GetBackgroundInput());
        compositor.DrawScreenTexturedQuad(*quad_);
    }

private:
    TexturedQuadNode* quad_;
};

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    ComPtr<IDirect3DTexture9> picture;
    RenderContext context;
    std::unique_ptr<DS_2D_Light> light;
    TexturedQuadNode screenQuad;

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

void BM_ComposedFullScreenLayers(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    const int n = int(state.range(0));
    std::vector<TexturedQuadNode> quads(static_cast<std::size_t>(n));
    std::vector<DS_SafePtr<DS_ABObj>> objects;
    for (TexturedQuadNode& q : quads) {
        QuadGeometry screen;
        screen.SetToBackBuffer();
        q.Build(nullptr, screen);
        objects.emplace_back(new LayerObject(&q));
    }
    for (auto _ : state) {
        s.device->BeginScene();
        int layersLeft = n;
        s.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        s.light->BeginDraw();
        s.light->DrawBackground(0);
        s.light->Composite(objects, layersLeft);
        s.light->FinishFrame(0);
        s.device->EndScene();
        Wait(s.device.Get());
    }
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComposedFullScreenLayers)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
