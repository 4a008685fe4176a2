// The animated font's glyphs: each glyph's current frame ("Texture1", also on the device's
// first stage) tinted by the vertex colour and alpha blended over the layer. The font draws
// through the effect's current technique and chooses none, so this effect has only the one.
texture Texture1;

sampler Glyph = sampler_state
{
    Texture = <Texture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Tinted(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Glyph, uv) * colour;
}

technique Glyphs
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
