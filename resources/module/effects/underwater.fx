// Underwater: the whole composed slide wobbles as if seen through moving water. Two slow
// waves across the picture ("frequency" keeps them round on its aspect) shift it by
// "amplitude" as "time" runs. A picture of no height makes the first frequency infinite:
// it then counts as none.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
texture Mask;
texture Background;
float2 frequency = float2(17.6, 9.9);
float amplitude = 0.00625;
float time;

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

float4 Wobble(float2 uv : TEXCOORD0) : COLOR
{
    float2 f = float2(abs(frequency.x) < 1e30 ? frequency.x : 0, abs(frequency.y) < 1e30 ? frequency.y : 0);
    float2 shift = float2(sin(uv.y * f.y + time * 3.0) + 0.5 * sin(uv.x * f.x * 0.7 + time * 1.7),
                          cos(uv.x * f.x + time * 2.3) + 0.5 * cos(uv.y * f.y * 1.3 - time * 1.1));
    return Masked(tex2D(Picture, uv), tex2D(Picture, uv + shift * amplitude), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Wobble(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Wobble(); }
}
