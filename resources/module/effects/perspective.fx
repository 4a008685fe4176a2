// Background perspective: the picture tipped about the line "Ln" through "Center" as if it
// turned in depth. "amplitude" (at most 0) narrows it across the line, "p_amplitude" makes
// one side nearer than the other.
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
float p_amplitude;

float4 Tip(float2 uv : TEXCOORD0) : COLOR
{
    float3 p = float3(uv, 1);
    float across = dot(Ln, p);
    float along = dot(Lt, p);
    float near = max(1 + p_amplitude * across * 0.05, 0.1);
    float2 from = Center + Ln.xy * (across / max(1 + amplitude, 0.05)) * near + Lt.xy * along * near;
    return tex2D(Picture, from);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Tip(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Tip(); }
}
