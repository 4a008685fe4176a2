// Background linear wave: ripples run along "Direction" through a frame that "r_matrix2"
// turns about its centre and "r_matrix5" turns back. "PerspectivePrm" tilts the frame: x is
// the tilt in radians, y the inverse depth (an infinite or zero depth is a flat frame).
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

float4x4 r_matrix2;
float4x4 r_matrix5;
float2 PerspectivePrm;
float2 Direction;
float Shift;

// follow: 1 on the full-screen quad, whose texture coordinates are the target's; 0 on the
// effect's own grid, which the offset moves away from its texture coordinates. The mask moves
// with the offset either way.
float4 LinearWave(float2 uv : TEXCOORD0, uniform float follow) : COLOR
{
    float2 p = mul(float4(uv, 1, 0), r_matrix2).xy;
    float depth = PerspectivePrm.y < 1e6 ? PerspectivePrm.y : 0;
    float k = 1 + p.y * sin(PerspectivePrm.x) * depth;
    k = max(k, 0.1);
    float len = length(Direction);
    float2 d = len > 0 ? Direction / len : float2(1, 0);
    float phase = (dot(p, d) / k) * 25.132741 - Shift * 6.2831853;
    float2 q = p + float2(-d.y, d.x) * len * 10 * sin(phase);
    q = mul(float4(q, 1, 0), r_matrix5).xy;
    float2 screen = uv - mask_position * (1 - follow);
    return Masked(tex2D(Picture, screen), tex2D(Picture, q), MaskWeight(screen + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 LinearWave(0); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 LinearWave(1); }
}
