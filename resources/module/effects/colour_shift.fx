// Background colour shift: the hue turned by "color_shift" (1 = a whole turn, about the grey
// axis), then saturation and value each mapped x -> x * a + b with (a, b) from "sat_shift" and
// "val_shift": a factor below 1 fades towards grey or black, above 1 towards full colour or
// white.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float color_shift;
float2 sat_shift = float2(1, 0);
float2 val_shift = float2(1, 0);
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

float4 Shift(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    // Rotation about the grey axis (1, 1, 1) / sqrt 3.
    float a = color_shift * 6.2831853;
    float k = (1 - cos(a)) / 3;
    float s = sin(a) * 0.57735027;
    float3x3 turn = float3x3(cos(a) + k, k - s, k + s,
                             k + s, cos(a) + k, k - s,
                             k - s, k + s, cos(a) + k);
    float3 rgb = saturate(mul(turn, c.rgb));
    float grey = dot(rgb, float3(0.299, 0.587, 0.114));
    float hi = max(rgb.r, max(rgb.g, rgb.b));
    float lo = min(rgb.r, min(rgb.g, rgb.b));
    float3 vivid = (rgb - lo) / max(hi - lo, 0.004) * hi;
    rgb = lerp(grey.xxx, rgb, sat_shift.x) + (vivid - grey) * sat_shift.y;
    rgb = saturate(rgb) * val_shift.x + val_shift.y;
    return Masked(c, float4(saturate(rgb), c.a), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Shift(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Shift(); }
}
