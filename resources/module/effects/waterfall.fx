// Background waterfall. "Noise": the picture below shifted by the noise picture "NoiseMap",
// scaled by "bump_scale" and scrolled by "noise_shift", up to "noise_amplitude".
// "ColorWaves": one band of "base_color" blended over the picture, drawn where the noise
// scrolled by "shift" clears "treshold" (1 lets all of it through), "transluency" opaque.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
texture Mask;
texture Background;
texture NoiseMap;
float2 noise_shift;
float2 bump_scale = float2(1, 1);
float noise_amplitude;
float3 base_color;
float treshold = 1;
float2 shift;
float transluency;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Mirror;
    AddressV = Mirror;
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

sampler Noise = sampler_state
{
    Texture = <NoiseMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 Drift(float2 uv : TEXCOORD0) : COLOR
{
    float2 n = float2(tex2D(Noise, uv * bump_scale + noise_shift).r, tex2D(Noise, uv * bump_scale + noise_shift + 0.5).r);
    return Masked(tex2D(Picture, uv), tex2D(Picture, uv + (n - 0.5) * noise_amplitude * 2), MaskWeight(uv));
}

float4 Band(float2 uv : TEXCOORD0) : COLOR
{
    float n = tex2D(Noise, uv * float2(2, 0.5) + shift).r;
    float a = saturate((n + treshold - 1) * 4 + treshold * 0.25);
    return float4(base_color, a * transluency * MaskWeight(uv));
}

technique Noise
{
    pass P0 { CullMode = None; ZEnable = false; AlphaBlendEnable = false; PixelShader = compile ps_2_0 Drift(); }
}

technique ColorWaves
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true;
        SrcBlendAlpha = Zero;
        DestBlendAlpha = One;
        PixelShader = compile ps_2_0 Band();
    }
}
