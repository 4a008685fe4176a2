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
float4x4 r_matrix2;
float4x4 r_matrix5;
float2 PerspectivePrm;
float2 Direction;
float Shift;

float4 LinearWave(float2 uv : TEXCOORD0) : COLOR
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
    return tex2D(Picture, q);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 LinearWave(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 LinearWave(); }
}
