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
float4x4 r_matrix2;
float4x4 r_matrix5;
float2 PerspectivePrm;

float4 Turn(float2 uv : TEXCOORD0) : COLOR
{
    float2 p = mul(float4(uv, 1, 0), r_matrix2).xy;
    float a = PerspectivePrm.x;
    float w = max(1 + p.x * sin(a) * PerspectivePrm.y, 0.1);
    float2 q = float2(p.x * w / max(abs(cos(a)), 0.05), p.y * w);
    return tex2D(Picture, mul(float4(q, 1, 0), r_matrix5).xy);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Turn(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Turn(); }
}
