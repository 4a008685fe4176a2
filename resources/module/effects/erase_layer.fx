// Background erase layer: the layer below kept by "mask_mod".x + "mask_mod".y (erasing: 1 - level,
// revealing: level), its colour and alpha alike, as the compositor keeps them premultiplied.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float2 mask_mod = float2(1, 0);
texture Mask;
texture Background;

sampler Layer = sampler_state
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

float4 Erase(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Layer, uv);
    return Masked(c, c * saturate(mask_mod.x + mask_mod.y), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Erase(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Erase(); }
}
