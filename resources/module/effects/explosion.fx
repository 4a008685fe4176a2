// The explosion's effect: a fireball over the sprite's square, torn at its edge by a noise
// texture. The radius (torn by the noise) looks up a gradient from white at the hot centre to
// transparent outside; the noise is read at two shifts cross-faded over each second, so the
// pattern changes without jumps, and drifts. While the explosion grows (phase_1st from 2 to
// 0) its heat runs high; while it fades out (phase_3rd from 0 to 1) it cools and dissolves,
// the thinner noise first.
texture GradientTex;
texture NoiseTex;
// The sprite colour tints the fireball; the second colour adds toward its cooler edge.
float3 color1 = float3(1, 1, 1);
float3 color2 = float3(0, 0, 0);
// Two noise offsets: the current shift (xy) and the next one (zw).
float4 noise_shift = float4(0, 0, 0, 0);
// Radius of the fireball in the square (x), how far the noise tears its edge (y), how much of
// the noise picture one square covers, beyond a half (z).
float3 noise_params = float3(0.79, 0.15, 0.42);
// Fraction of the second (x) and 1 - it (y).
float2 time = float2(0, 1);
float2 phase_3rd = float2(0, 1);
float phase_1st = 0;

sampler Gradient = sampler_state
{
    Texture = <GradientTex>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Noise = sampler_state
{
    Texture = <NoiseTex>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 Fireball(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float2 p = uv * 2 - 1;
    float r = length(p);
    float2 at = uv * (0.5 + noise_params.z);
    float n = tex2D(Noise, at + noise_shift.xy).r * time.y + tex2D(Noise, at + noise_shift.zw).r * time.x;
    float torn = r + (n - 0.5) * noise_params.y * 2;
    float heat = saturate(1 - torn / max(noise_params.x, 0.01));
    heat = saturate(heat + phase_1st * 0.3) * (1 - 0.5 * phase_3rd.x);
    float4 g = tex2D(Gradient, float2(1 - heat, 0.5));
    float dissolve = saturate(1 - (phase_3rd.x * 1.2 - n) * 10);
    float3 rgb = g.rgb * color1 + color2 * (1 - heat) * 0.6;
    return float4(saturate(rgb), g.a * dissolve * colour.a * step(r, 1));
}

technique Main
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Fireball();
    }
}
