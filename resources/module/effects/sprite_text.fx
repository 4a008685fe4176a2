// The sprite text's effect: the text picture modulated by the sprite's vertex colour, blended
// over the picture below. The scrolling text moves its texture range past the picture's
// edges, so its sampler wraps.
texture Texture1;

sampler Still = sampler_state
{
    Texture = <Texture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Scrolled = sampler_state
{
    Texture = <Texture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 StillText(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Still, uv) * colour;
}

float4 ScrolledText(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Scrolled, uv) * colour;
}

technique CommonVretexColor
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 StillText();
    }
}

technique ScrollText
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 ScrolledText();
    }
}
