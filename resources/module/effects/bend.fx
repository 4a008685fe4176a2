// Background bend: the picture turned about "Center" by "Angle", fully at the centre and less
// with the distance as "Bend" grows, so straight lines through the picture bend around it.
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
float Angle;
float Bend;

// follow: 1 on the full-screen quad, whose texture coordinates are the target's; 0 on the
// effect's own grid, which the offset moves away from its texture coordinates. The mask moves
// with the offset either way.
float4 BendPicture(float2 uv : TEXCOORD0, uniform float follow) : COLOR
{
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    float2 p = (uv - Center) * aspect;
    float a = Angle / (1 + Bend * dot(p, p) * 8);
    float s = sin(a), c = cos(a);
    float2 q = float2(p.x * c - p.y * s, p.x * s + p.y * c);
    float2 screen = uv - mask_position * (1 - follow);
    return Masked(tex2D(Picture, screen), tex2D(Picture, Center + q / aspect), MaskWeight(screen + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BendPicture(0); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BendPicture(1); }
}
