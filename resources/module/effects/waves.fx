// Background waves: parallel ripples travelling along "direction" push the picture below
// sideways along "direction_n". Positions are taken in picture units with the aspect kept
// ("Scale" x and y), so the ripples stay straight on any picture. Both techniques draw the
// same; "MainFX" reads a layer instead of the picture.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float2 direction = float2(-1, 0);
float2 direction_n = float2(0, 1);
float frequency = 38.46;
float amplitude = 0.0125;
float time;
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

float4 Waves(float2 uv : TEXCOORD0) : COLOR
{
    float2 p = uv * Scale.xy;
    float phase = dot(p, direction) * frequency + time * 3.1415927;
    return tex2D(Picture, uv + direction_n * (amplitude * sin(phase)));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Waves(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Waves(); }
}
