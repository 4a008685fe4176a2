// The soft quads of the builder tree's radial glow (and of the preset tree's leaves): the
// picture tinted by the vertex colour, laid over the target or added to it. Only position,
// colour and the first texture coordinates are read, so quads of either vertex layout draw
// through the same technique. Pictures are premultiplied, vertex colours are not: the colour
// is multiplied by its alpha and the result written premultiplied. Every pass sets the states
// it relies on, alpha writes included.
texture Texture0;

sampler Picture = sampler_state
{
    Texture = <Texture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Tinted(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Picture, uv) * float4(colour.rgb * colour.a, colour.a);
}

technique BlendNormal_AlphaPM
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Tinted();
    }
}

technique BlendSum
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = One;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Tinted();
    }
}
