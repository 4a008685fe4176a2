// Background light: the picture below brightened by "multiplier", which the owner pulses.
// Both techniques draw the same; "MainFX" reads a layer instead of the picture.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float multiplier = 0.4;
texture Mask;
texture Background;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Light(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    return float4(saturate(c.rgb * (1 + multiplier)), c.a);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Light(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Light(); }
}
