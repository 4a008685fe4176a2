// Features of effect files found in the wild, one technique each, every result known in
// advance so that a wrong translation shows in the pixels.
#define TAPS 4

float Scale < string UIName = "Scale"; string UIWidget = "Slider"; float UIMin = 0.0; float UIMax = 1.0; > = 0.25;
static const float Doubled = Scale * 2.0;  // follows Scale when the application sets it
float Weights[TAPS] = { 0.1, 0.2, 0.3, 0.4 };

texture Picture < string ResourceName = "picture.dds"; >;
sampler2D PictureSampler = sampler_state
{
    Texture = <Picture>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
    AddressU = Clamp;
    AddressV = Clamp;
};

textureCUBE Sky;
samplerCUBE SkySampler = sampler_state { Texture = <Sky>; };

struct PS_INPUT
{
    float2 uv : TEXCOORD0;
};

// Names that GLSL reserves, as HLSL authors use them.
float smooth(float input) { return input * input * (3.0 - 2.0 * input); }
float mix(float a, float b) { return a + b; }

float4 StaticPS() : COLOR
{
    return float4(Doubled, 0, 0, 1);
}

float4 LoopPS(PS_INPUT input) : COLOR
{
    float sum = 0;
    for (int i = 0; i < TAPS; i++)
        sum += Weights[i];
    return float4(sum * 0.5, input.uv.x > 2.0 ? 1.0 : 0.0, 0, 1);
}

float4 IntrinsicsPS() : COLOR
{
    float f = frac(2.0 + Scale);                         // 0.25
    return float4(lerp(0.0, 1.0, saturate(f * 3.0)),     // 0.75
                  saturate(Scale * 6.0) * 0.5,          // 0.5, clamped before the scale
                  lerp(0.2, 0.6, 0.5), 1);              // 0.4
}

float4 LodPS(float2 uv : TEXCOORD0) : COLOR
{
    return tex2Dlod(PictureSampler, float4(uv, 0, 1));   // level 1
}

float4 BiasPS(float2 uv : TEXCOORD0) : COLOR
{
    return tex2Dbias(PictureSampler, float4(uv, 0, 8));  // pushed to the last level
}

float4 SkyPS(float2 uv : TEXCOORD0) : COLOR
{
    // No cube texture is set: the sampler reads black.
    return texCUBE(SkySampler, float3(1, uv * 2 - 1)) + float4(0, 0, 0.5, 0);
}

float4 KeywordsPS(float2 uv : TEXCOORD0) : COLOR
{
    float4 sample = tex2D(PictureSampler, uv);
    float filter = smooth(0.5);
    float output = 0.125, flat = 0.125, layout = 0.0, precision = 0.0;
    return float4(sample.r * filter, mix(output, flat), layout + precision, 1);
}

technique StaticFromParameter { pass { PixelShader = compile ps_2_0 StaticPS(); } }
technique LoopOverStructInput { pass { PixelShader = compile ps_2_0 LoopPS(); } }
technique Intrinsics { pass { PixelShader = compile ps_2_0 IntrinsicsPS(); } }
technique Lod { pass { PixelShader = compile ps_3_0 LodPS(); } }
technique Bias { pass { PixelShader = compile ps_3_0 BiasPS(); } }
technique Cube { pass { PixelShader = compile ps_2_0 SkyPS(); } }
technique Keywords { pass { PixelShader = compile ps_2_0 KeywordsPS(); } }
