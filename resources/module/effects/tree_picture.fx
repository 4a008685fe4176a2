// The builder tree's picture node. Quads carry the frame's coordinates on stage 0 and, for
// particles that sample the picture below, that picture's coordinates on stage 1. Frames are
// premultiplied; vertex colours are not, so every technique multiplies the colour by its own
// alpha and writes premultiplied colour. The "_PMTexture" forms draw the frame tinted by the
// vertex colour; the plain forms show the picture below ("Texture1") through the frame's
// coverage. "BlendNormal_AlphaPM" is the tinted frame laid over what is there, as the glow
// and the shadow draw it into their offscreen source. Normal blending lays the colour over the
// target; sums add it. Every pass sets the states it relies on, alpha writes included.
texture Texture0;
texture Texture1;

sampler Frame = sampler_state
{
    Texture = <Texture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
};

sampler Below = sampler_state
{
    Texture = <Texture1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Premultiplied(float4 colour)
{
    return float4(colour.rgb * colour.a, colour.a);
}

float4 Tinted(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Frame, uv) * Premultiplied(colour);
}

float4 ThroughFrame(float2 uv : TEXCOORD0, float2 below : TEXCOORD1, float4 colour : COLOR0) : COLOR
{
    float4 picture = tex2D(Below, below);
    return picture * tex2D(Frame, uv).a * Premultiplied(colour);
}

technique BlendNormal
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 ThroughFrame();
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
        PixelShader = compile ps_2_0 ThroughFrame();
    }
}

technique BlendNormal_PMTexture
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

technique BlendSum_PMTexture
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
