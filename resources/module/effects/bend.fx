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
float2 Center = float2(0.5, 0.5);
float Angle;
float Bend;

float4 BendPicture(float2 uv : TEXCOORD0) : COLOR
{
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    float2 p = (uv - Center) * aspect;
    float a = Angle / (1 + Bend * dot(p, p) * 8);
    float s = sin(a), c = cos(a);
    float2 q = float2(p.x * c - p.y * s, p.x * s + p.y * c);
    return tex2D(Picture, Center + q / aspect);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BendPicture(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 BendPicture(); }
}
