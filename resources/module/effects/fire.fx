// Fire. The flame pattern "Pattern" and the noise "Noise" scroll up the quad at three speeds
// ("c11" to "c13"); the flame's heat picks a colour on the ramp "ColorK1" + heat x "ColorK2",
// its strength is "Brightness" and "Density" thickens or thins it. "Main" adds the flames to
// the picture below, where "Mask" lets them; "AsEffect" draws them with their own fixed
// colours and alpha, for the flame light, which sets only the matrices, the two textures and
// the scrolls: it reads no mask, since the mask a fire of the slide left bound is not the
// light's.
float4x4 WorldViewProj;
float4x4 ViewProj;
float2 c11;
float2 c12;
float2 c13;
float3 ColorK1 = float3(1, 0, 0);
float3 ColorK2 = float3(0, 1, 0);
float2 bg_scale_factor = float2(1, 1);
float Brightness = 0.3;
float Density = 0;
texture Noise;
texture Pattern;
texture Mask;
texture Background;

sampler NoiseSampler = sampler_state
{
    Texture = <Noise>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

sampler PatternSampler = sampler_state
{
    Texture = <Pattern>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Clamp;
};

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler MaskMap = sampler_state
{
    Texture = <Mask>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

// How much of the effect shows where the mask lies at m: its brightness times its cover,
// exactly 1 on white, so that an effect without a mask (a white one is bound) draws as it
// would unmasked.
float MaskWeight(float2 m)
{
    float4 c = tex2D(MaskMap, m);
    float w = saturate(dot(c.rgb, float3(0.299, 0.587, 0.114)) * c.a);
    return w > 0.998 ? 1 : w;
}

// The changed colour where the mask weighs 1, the plain one where it weighs 0, and a blend
// of both on grey edges.
float4 Masked(float4 plain, float4 changed, float w)
{
    return w < 1 ? lerp(plain, changed, w) : changed;
}

struct VS_OUTPUT
{
    float4 Position : POSITION;
    float2 uv : TEXCOORD0;
    float2 screen : TEXCOORD1;
};

VS_OUTPUT FlameVS(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Position = mul(pos, WorldViewProj);
    o.uv = uv;
    o.screen = pos.xy * bg_scale_factor;
    return o;
}

// The heat of the flame at uv: 0 outside, up to about 1 in its core.
float Heat(float2 uv)
{
    float n = tex2D(NoiseSampler, uv * float2(1, 0.5) + c11).r * 0.5 + tex2D(NoiseSampler, uv * 1.7 + c12).r * 0.3 +
              tex2D(NoiseSampler, uv * 2.9 + c13).r * 0.2;
    float2 bent = uv + float2((n - 0.5) * 0.15, (n - 0.5) * 0.3);
    float pattern = tex2D(PatternSampler, bent).r;
    return saturate(pattern * (0.6 + n) - 0.25);
}

float4 MainPS(float2 uv : TEXCOORD0, float2 screen : TEXCOORD1) : COLOR
{
    float heat = saturate(Heat(uv) + Density * 0.5);
    float3 flame = ColorK1 + ColorK2 * heat;
    float3 below = tex2D(Picture, screen).rgb;
    return Masked(float4(below, 1), float4(saturate(below + flame * heat * Brightness * 3), 1), MaskWeight(screen));
}

float4 AsEffectPS(float2 uv : TEXCOORD0) : COLOR
{
    float heat = Heat(uv);
    float3 flame = lerp(float3(1, 0.1, 0), float3(1, 0.9, 0.3), heat);
    return float4(flame, saturate(heat * 1.5));
}

technique Main
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = false;
        VertexShader = compile vs_2_0 FlameVS();
        PixelShader = compile ps_2_0 MainPS();
    }
}

technique AsEffect
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        VertexShader = compile vs_2_0 FlameVS();
        PixelShader = compile ps_2_0 AsEffectPS();
    }
}
