// Background erase layer: the layer below kept by "mask_mod".x + "mask_mod".y (erasing: 1 - level,
// revealing: level), its colour and alpha alike, as the compositor keeps them premultiplied.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float2 mask_mod = float2(1, 0);
texture Mask;
texture Background;

sampler Layer = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Erase(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(Layer, uv) * saturate(mask_mod.x + mask_mod.y);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Erase(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Erase(); }
}
