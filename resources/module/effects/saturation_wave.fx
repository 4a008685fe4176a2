// Background saturation waves: a band one wave length wide around "WavePos" along "WaveDir"
// (pixels, "BgSize" the picture's) gets its colour strengthened by "SatMax" and the rest by
// "SatMin" (0 leaves a pixel as it is, 1 doubles its distance from grey). An infinite or
// huge frequency (a wave length of 0) means no band: "SatMax" applies evenly.
float2 mask_position;
float2 BgSize = float2(1, 1);
float2 WaveDir = float2(1, 0);
float2 WavePos = float2(0, 0);
float WaveFreq = 1e38;
float SatMax = 1;
float SatMin = 0;
texture Mask;
texture Background;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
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

float4 Vivid(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float f = min(WaveFreq, 1e30);
    f = f * step(f, 1e29);
    float d = dot(uv * BgSize - WavePos, WaveDir);
    float band = cos(clamp(d * f, -1.5707963, 1.5707963));
    float k = lerp(SatMin, SatMax, band);
    float grey = dot(c.rgb, float3(0.299, 0.587, 0.114));
    return Masked(c, float4(saturate(grey + (c.rgb - grey) * (1 + k)), c.a), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Vivid(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Vivid(); }
}
