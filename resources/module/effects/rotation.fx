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
float4 coord_transf = float4(1, 0, 0, 1);
float2 offset = float2(-0.5, -0.5);
float4 mix_color = float4(1, 1, 1, 1);

float4 Rotate(float2 uv : TEXCOORD0) : COLOR
{
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    float2 p = (uv + offset) * aspect;
    float2 q = float2(dot(p, coord_transf.xz), dot(p, coord_transf.yw));
    return tex2D(Picture, q / aspect - offset) * mix_color;
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Rotate(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Rotate(); }
}
