// Background radial wave: circular ripples about "center" push the picture along the radius.
// "bg_scale_factor" keeps the rings round on the picture's aspect; "time" moves them
// outwards while it falls and inwards while it grows.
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
float2 bg_scale_factor = float2(1, 1);
float2 center = float2(0.5, 0.5);
float frequency = 166.67;
float amplitude = 0.0125;
float time;

float4 RadialWave(float2 uv : TEXCOORD0) : COLOR
{
    float2 d = (uv - center) * bg_scale_factor;
    float r = length(d);
    float2 along = d / max(r, 1e-5) / bg_scale_factor;
    return tex2D(Picture, uv + along * (amplitude * sin(r * frequency + time)));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 RadialWave(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 RadialWave(); }
}
