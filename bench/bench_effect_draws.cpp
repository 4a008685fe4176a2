// Small quads (8 x 8 pixels, so that filling costs little) drawn inside effect passes, whose
// program is chosen at each draw from the device's state, against the same quads drawn with
// the fixed-function emulation as the baseline. The ratios are what choosing a pass's
// program per draw costs a scene that draws many small things through one pass (particles).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"

namespace {

constexpr int kBatch = 256;

struct Vertex {  // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
const Vertex kQuad[4] = {{8, 8, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                         {16, 8, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                         {8, 16, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                         {16, 16, 0.5f, 1, 0xFFFFFFFF, 1, 1}};

const char* kEffect = R"(
texture Texture;
sampler Source = sampler_state { Texture = <Texture>; };
float4 Tinted(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return tex2D(Source, uv) * c; }
struct VOut { float4 pos : POSITION; float4 c : COLOR0; float2 uv : TEXCOORD0; };
VOut Screen(float4 p : POSITION, float4 c : COLOR0, float2 uv : TEXCOORD0)
{
    VOut o;
    o.pos = float4(p.x / 128 - 1, 1 - p.y / 72, 0.5, 1);
    o.c = c;
    o.uv = uv;
    return o;
}
technique PixelShaderOnly { pass { PixelShader = compile ps_2_0 Tinted(); } }
technique VertexShaderOnly { pass { VertexShader = compile vs_2_0 Screen(); } }
)";

struct Scene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    ComPtr<IDirect3DTexture9> texture;
    ComPtr<ID3DXEffect> effect;

    Scene()
    {
        setenv("MORVELIN_HEADLESS", "1", 0);
        // The GL driver takes and gives back large blocks at every finish; left to the C
        // library's adaptive thresholds, whichever benchmark runs first pays page faults for
        // them and the others do not. Fixed thresholds make the order irrelevant.
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        d3d = ComPtr<IDirect3D9>::Attach(Direct3DCreate9(D3D_SDK_VERSION));
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 256;
        pp.BackBufferHeight = 144;
        pp.BackBufferFormat = D3DFMT_A8R8G8B8;
        pp.Windowed = TRUE;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (!d3d || d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                      &pp, device.ReleaseAndGetAddressOf()) != D3D_OK)
            return;
        device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.ReleaseAndGetAddressOf(), nullptr);
        if (FAILED(D3DXCreateEffect(device.Get(), kEffect, UINT(std::strlen(kEffect)), nullptr, nullptr, 0, nullptr,
                                    effect.ReleaseAndGetAddressOf(), nullptr)))
            effect.Reset();
        if (effect) effect->SetTexture("Texture", texture.Get());
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetTexture(0, texture.Get());
        device->SetFVF(kFvf);
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void DrawBatch(Scene& s, benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) s.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(Vertex));
        d3d9gl::MakeDeviceContextCurrent(s.device.Get());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// Baseline: the fixed-function emulation, no effect.
void BM_SmallQuadsFixedFunction(benchmark::State& state)
{
    Scene& s = TheScene();
    if (!s.device) return state.SkipWithError("no device");
    DrawBatch(s, state);
}
BENCHMARK(BM_SmallQuadsFixedFunction)->Unit(benchmark::kMicrosecond)->UseRealTime();

void DrawInPass(benchmark::State& state, const char* technique)
{
    Scene& s = TheScene();
    if (!s.device || !s.effect) return state.SkipWithError("no device or effect");
    s.effect->SetTechnique(technique);
    UINT passes = 0;
    s.effect->Begin(&passes, 0);
    s.effect->BeginPass(0);
    DrawBatch(s, state);
    s.effect->EndPass();
    s.effect->End();
}

void BM_SmallQuadsInAPixelShaderPass(benchmark::State& state) { DrawInPass(state, "PixelShaderOnly"); }
BENCHMARK(BM_SmallQuadsInAPixelShaderPass)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SmallQuadsInAVertexShaderPass(benchmark::State& state) { DrawInPass(state, "VertexShaderOnly"); }
BENCHMARK(BM_SmallQuadsInAVertexShaderPass)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
