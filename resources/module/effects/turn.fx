// Background turn: a frame that "r_matrix2" turns onto the line through the centre is
// turned in depth about that line by "PerspectivePrm".x radians and seen from the distance
// 1 / "PerspectivePrm".y (0: from afar); "r_matrix5" turns the frame back.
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

float4 Turn(float2 uv : TEXCOORD0) : COLOR
{
    float2 p = mul(float4(uv, 1, 0), r_matrix2).xy;
    float a = PerspectivePrm.x;
    float w = max(1 + p.x * sin(a) * PerspectivePrm.y, 0.1);
    float2 q = float2(p.x * w / max(abs(cos(a)), 0.05), p.y * w);
    float4 turned = tex2D(Picture, mul(float4(q, 1, 0), r_matrix5).xy);
    return Masked(tex2D(Picture, uv), turned, MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Turn(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Turn(); }
}
