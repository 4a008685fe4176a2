// Compiling an effect source with three techniques the first time (preprocess, parse,
// glslang and SPIRV-Cross for every pass) against compiling the same text again, which
// the source-keyed cache answers. The ratio is what the cache saves a shared effect.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/d3dx9/effects/fx_compiler.h"

namespace {

const std::string kSource = R"(
float4x4 WorldViewProj;
float TexW = 512;
float TexH = 512;
float4 Tint = {1, 1, 1, 1};
texture Texture;
sampler Source = sampler_state { Texture = <Texture>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; };

struct VS_OUT { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 c : COLOR0; };

VS_OUT VS(float4 p : POSITION, float2 uv : TEXCOORD0, float4 c : COLOR0)
{
    VS_OUT o;
    o.pos = mul(p, WorldViewProj);
    o.uv = uv;
    o.c = c;
    return o;
}

float4 Blur(float2 uv : TEXCOORD0, uniform float2 dir) : COLOR
{
    static const float w[4] = {0.3, 0.2, 0.1, 0.05};
    float2 step = dir / float2(TexW, TexH);
    float4 sum = tex2D(Source, uv) * w[0];
    for (int i = 1; i < 4; i++)
        sum += (tex2D(Source, uv + step * i) + tex2D(Source, uv - step * i)) * w[i];
    return sum * Tint;
}

float4 Tinted(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR
{
    return lerp(tex2D(Source, uv), c, 0.5) * Tint;
}

technique GaussianBlurH { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Blur(float2(1, 0)); } }
technique GaussianBlurV { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Blur(float2(0, 1)); } }
technique Main
{
    pass Base { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 Tinted(); }
    pass Add { AlphaBlendEnable = TRUE; SrcBlend = One; DestBlend = One; PixelShader = compile ps_2_0 Tinted(); }
}
)";

// Baseline: every iteration starts from an empty cache.
void BM_EffectFirstCompile(benchmark::State& state)
{
    for (auto _ : state) {
        fx::ClearEffectCache();
        fx::CompileResult r = fx::CompileEffect(kSource);
        if (!r.effect) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.effect);
    }
}
BENCHMARK(BM_EffectFirstCompile)->Unit(benchmark::kMillisecond);

void BM_EffectCachedCompile(benchmark::State& state)
{
    fx::ClearEffectCache();
    fx::CompileEffect(kSource);
    for (auto _ : state) {
        fx::CompileResult r = fx::CompileEffect(kSource);
        if (!r.fromCache) state.SkipWithError("not cached");
        benchmark::DoNotOptimize(r.effect);
    }
}
BENCHMARK(BM_EffectCachedCompile)->Unit(benchmark::kMicrosecond);

}  // namespace
