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
float2 Center = float2(0.5, 0.5);
float3 Ln = float3(0, 1, -0.5);
float3 Lt = float3(1, 0, -0.5);
float2 t = float2(1, 0);
float2 n = float2(0, 1);
float amplitude;

float4 Stretch(float2 uv : TEXCOORD0) : COLOR
{
    float3 p = float3(uv, 1);
    float across = dot(Ln, p);
    float along = dot(Lt, p);
    float2 from = Center + Ln.xy * (across / max(1 + amplitude, 0.05)) + Lt.xy * along;
    return tex2D(Picture, from);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Stretch(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Stretch(); }
}
