// Background radial wave: circular ripples about "center" push the picture along the radius.
// "bg_scale_factor" keeps the rings round on the picture's aspect; "time" moves them
// outwards while it falls and inwards while it grows.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
texture Mask;
texture Background;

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

float2 bg_scale_factor = float2(1, 1);
float2 center = float2(0.5, 0.5);
float frequency = 166.67;
float amplitude = 0.0125;
float time;

float4 RadialWave(float2 uv : TEXCOORD0) : COLOR
{
    float2 d = (uv - center) * bg_scale_factor;
    float r = length(d);
    float2 along = d / max(r, 1e-5) / bg_scale_factor;
    float4 waved = tex2D(Picture, uv + along * (amplitude * sin(r * frequency + time)));
    return Masked(tex2D(Picture, uv), waved, MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 RadialWave(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 RadialWave(); }
}
