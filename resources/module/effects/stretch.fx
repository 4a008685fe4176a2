// Background stretch: the picture stretched across the line "Ln" through "Center" by
// "amplitude" (negative values compress it).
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

float2 Center = float2(0.5, 0.5);
float3 Ln = float3(0, 1, -0.5);
float3 Lt = float3(1, 0, -0.5);
float2 t = float2(1, 0);
float2 n = float2(0, 1);
float amplitude;

// follow: 1 on the full-screen quad, whose texture coordinates are the target's; 0 on the
// effect's own grid, which the offset moves away from its texture coordinates. The mask moves
// with the offset either way.
float4 Stretch(float2 uv : TEXCOORD0, uniform float follow) : COLOR
{
    float3 p = float3(uv, 1);
    float across = dot(Ln, p);
    float along = dot(Lt, p);
    float2 from = Center + Ln.xy * (across / max(1 + amplitude, 0.05)) + Lt.xy * along;
    float2 screen = uv - mask_position * (1 - follow);
    return Masked(tex2D(Picture, screen), tex2D(Picture, from), MaskWeight(screen + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Stretch(0); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Stretch(1); }
}
