// The soft quads of the builder tree's radial glow and the preset tree's leaves: the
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

// The preset tree's leaves with pictures that do not carry premultiplied alpha: the picture's
// colour is weighted by its own alpha as well.
float4 TintedStraight(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 picture = tex2D(Picture, uv);
    float alpha = picture.a * colour.a;
    return float4(picture.rgb * colour.rgb * alpha, alpha);
}

technique BlendNormal
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 TintedStraight();
    }
}

// A leaf's glow: Texture0 holds its blurred quads (premultiplied), whose coverage, tinted by
// GlowColor and scaled by GlowBrightness, never beyond full, is the light. The normal glow lays
// it over the target; the screen glow combines it with the picture below ("Background") and
// writes the whole picture without blending, since after a layer switch the target does not
// hold that picture.
float3 GlowColor = float3(1, 1, 1);
float GlowBrightness = 1.0;
texture Background;

sampler Below = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 LeafGlowLight(float2 uv)
{
    float coverage = saturate(tex2D(Picture, uv).a * GlowBrightness);
    return float4(saturate(GlowColor) * coverage, coverage);
}

float4 LeafGlowNormal(float2 uv : TEXCOORD0) : COLOR
{
    return LeafGlowLight(uv);
}

float4 LeafGlowScreen(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(Below, uv);
    float4 light = LeafGlowLight(uv);
    return below + light - below * light;
}

technique DrawGlowNormal
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 LeafGlowNormal();
    }
}

technique DrawGlowScreen
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false;
        PixelShader = compile ps_2_0 LeafGlowScreen();
    }
}

// The balloon: its picture (Texture0) tinted by the vertex colour and scaled by the first
// opacity, with two grey light maps (Texture1, Texture2) added at the other two opacities
// inside the picture's outline. Pictures carry straight alpha.
texture Texture1;
texture Texture2;
float3 LightMapsOpacity = float3(1, 0, 0);

sampler LightMapA = sampler_state
{
    Texture = <Texture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler LightMapB = sampler_state
{
    Texture = <Texture2>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Balloon(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 picture = tex2D(Picture, uv);
    float3 lit = picture.rgb * colour.rgb * LightMapsOpacity.x + tex2D(LightMapA, uv).rgb * LightMapsOpacity.y +
                 tex2D(LightMapB, uv).rgb * LightMapsOpacity.z;
    float alpha = picture.a * colour.a;
    return float4(saturate(lit) * alpha, alpha);
}

technique PartyBalloon
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Balloon();
    }
}
