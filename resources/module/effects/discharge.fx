// The discharge bolt's effect. The bolt's segment quads are first drawn with the glow picture
// into a glow target of their own, keeping the brightest texel where quads overlap; that
// target then tints the whole picture below, screened or blended over it (the layer was
// cleared, so the composite writes every pixel, opaque); last the quads are drawn again with
// the bolt's picture, added to what is there. Every pass sets the states it relies on.
texture Texture1;
texture Texture2;
// The glow colour (rgb) and its strength x the time line's level (a).
float4 BlendColor = float4(1, 1, 1, 1);

sampler First = sampler_state
{
    Texture = <Texture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Second = sampler_state
{
    Texture = <Texture2>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

// The glow picture's coverage and colour, faded by the vertex alpha, colour premultiplied.
float4 Glow(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 g = tex2D(First, uv);
    float a = g.a * colour.a;
    return float4(g.rgb * a, a);
}

// The glow's colour, tinted and weighed by the blend colour.
float3 GlowLight(float4 g)
{
    return g.rgb * BlendColor.rgb * BlendColor.a;
}

float4 Screened(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(First, uv);
    float3 light = saturate(GlowLight(tex2D(Second, uv)));
    return float4(1 - (1 - below.rgb) * (1 - light), 1);
}

float4 Blended(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(First, uv);
    float4 g = tex2D(Second, uv);
    float cover = saturate(g.a * BlendColor.a);
    float3 colour = g.rgb / max(g.a, 1.0 / 255) * BlendColor.rgb;
    return float4(lerp(below.rgb, colour, cover), 1);
}

// The bolt's picture tinted by the vertex colour.
float4 Sprite(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(First, uv) * colour;
}

technique Blend_Max
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Max; SrcBlend = One; DestBlend = One;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Glow();
    }
}

technique Blend_Screen
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false; SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Screened();
    }
}

technique Blend_Normal
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false; SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Blended();
    }
}

technique Common
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = SrcAlpha; DestBlend = One;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Sprite();
    }
}
