// Background rings: rings about "Center" push the picture along the radius, travelling
// outwards with "Amplitude".x and inwards with "Amplitude".y, once per cycle of "Shift".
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
float2 Amplitude;
float Shift;

float4 Rings(float2 uv : TEXCOORD0) : COLOR
{
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    float2 p = (uv - Center) * aspect;
    float r = length(p);
    float turn = Shift * 6.2831853;
    float push = Amplitude.x * sin(r * 40 - turn) + Amplitude.y * sin(r * 40 + turn);
    return tex2D(Picture, uv + p / max(r, 1e-5) / aspect * push * 0.1);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Rings(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Rings(); }
}
