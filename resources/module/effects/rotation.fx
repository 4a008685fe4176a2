// Background rotation: the picture turned about the point "offset" names (its negative) by
// the 2 x 2 transform "coord_transf" (rows first), with the picture's aspect kept, and
// tinted by "mix_color".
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

float4 coord_transf = float4(1, 0, 0, 1);
float2 offset = float2(-0.5, -0.5);
float4 mix_color = float4(1, 1, 1, 1);

float4 Rotate(float2 uv : TEXCOORD0) : COLOR
{
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    float2 p = (uv + offset) * aspect;
    float2 q = float2(dot(p, coord_transf.xz), dot(p, coord_transf.yw));
    return Masked(tex2D(Picture, uv), tex2D(Picture, q / aspect - offset) * mix_color, MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Rotate(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Rotate(); }
}
