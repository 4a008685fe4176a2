// One picture laid over the layer: "Texture" times "Color" (tint in rgb, opacity in alpha),
// alpha blended. The vertex colour is not used.
texture Texture;
float4 Color = float4(1, 1, 1, 1);

sampler Picture = sampler_state
{
    Texture = <Texture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Tinted(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(Picture, uv) * Color;
}

technique Blend_Normal
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true; BlendOpAlpha = Add; SrcBlendAlpha = One; DestBlendAlpha = InvSrcAlpha;
        PixelShader = compile ps_2_0 Tinted();
    }
}
