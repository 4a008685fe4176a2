// Background day to night: the picture loses "Disaturate" of its colour, is multiplied by
// "mul_color" and tinted by "soft_light_color" in soft light; the result is faded in by
// "Fade" (0 leaves the picture as it is).
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float4 mul_color = float4(1, 1, 1, 1);
float4 soft_light_color = float4(0.5, 0.5, 0.5, 1);
float Fade;
float Disaturate;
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

float4 Night(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float grey = dot(c.rgb, float3(0.299, 0.587, 0.114));
    float3 m = lerp(c.rgb, grey.xxx, saturate(Disaturate)) * mul_color.rgb;
    float3 s = soft_light_color.rgb;
    float3 soft = (1 - 2 * s) * m * m + 2 * s * m;
    return Masked(c, float4(lerp(c.rgb, saturate(soft), saturate(Fade)), c.a), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Night(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Night(); }
}
