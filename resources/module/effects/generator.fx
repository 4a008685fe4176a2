// The texture generators' effect. Particles are drawn into a mask target first, then the
// mask is laid over the picture below by the generator's blend mode through the compositor's
// screen quad. Masks hold colour multiplied by coverage: the blend and join masks lay each
// particle over the ones before (colour by its alpha, coverage adding up), the max mask keeps
// the brightest particle. The composites that read the picture below ("Texture1") write the
// whole picture, opaque; the others blend over what is there. Every pass sets the states it
// relies on, alpha writes included.
texture Texture1;
texture Texture2;
texture Texture3;

// The colour the mask was cleared to: black for a blend mask, white for a join mask. Laying
// particles over it leaves that colour weighted by what they leave uncovered, so a texel
// holds colour x coverage + clear x (1 - coverage); the composites take the clear out again,
// or a dark particle's soft edge would show the white.
float3 MaskClear = {0, 0, 0};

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

sampler Third = sampler_state
{
    Texture = <Texture3>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

// A particle: its picture tinted by the vertex colour.
float4 Particle(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(First, uv) * colour;
}

// A particle with its colour multiplied by its alpha.
float4 ParticlePremultiplied(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    float4 c = tex2D(First, uv) * colour;
    return float4(c.rgb * c.a, c.a);
}

// A mask texel: colour multiplied by coverage, without the clear, held within coverage.
float4 MaskAt(sampler s, float2 uv)
{
    float4 m = tex2D(s, uv);
    float3 colour = m.rgb - MaskClear * (1 - m.a);
    return float4(min(max(colour, 0), m.aaa), m.a);
}

// The mask as it is.
float4 Mask(float2 uv : TEXCOORD0) : COLOR
{
    return MaskAt(First, uv);
}

// Screen of the mask over the picture; weighed by coverage that is the screen of the
// coverage-multiplied colour.
float4 Screen(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(First, uv);
    float4 mask = MaskAt(Second, uv);
    return float4(1 - (1 - below.rgb) * (1 - mask.rgb), 1);
}

// Colour dodge of the picture by the mask's own colour, weighed by its coverage.
float4 Dodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(First, uv);
    float4 mask = MaskAt(Second, uv);
    float3 colour = mask.rgb / max(mask.a, 1.0 / 255);
    float3 dodged = min(below.rgb / max(1 - colour, 1.0 / 255), 1);
    return float4(lerp(below.rgb, dodged, mask.a), 1);
}

// The sprites over the picture, then the glows screened over both.
float4 Stars(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(First, uv);
    float4 glow = tex2D(Second, uv);
    float4 sprite = tex2D(Third, uv);
    float3 c = below.rgb * (1 - sprite.a) + sprite.rgb;
    return float4(1 - (1 - c) * (1 - glow.rgb), 1);
}

technique BlendMask
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true; BlendOpAlpha = Add; SrcBlendAlpha = One; DestBlendAlpha = InvSrcAlpha;
        PixelShader = compile ps_2_0 Particle();
    }
}

technique JoinMask
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true; BlendOpAlpha = Add; SrcBlendAlpha = One; DestBlendAlpha = InvSrcAlpha;
        PixelShader = compile ps_2_0 Particle();
    }
}

technique BlendMask_Max
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Max; SrcBlend = One; DestBlend = One;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 ParticlePremultiplied();
    }
}

technique CommonTex
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Mask();
    }
}

technique Blend_SumTex
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = One;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Mask();
    }
}

technique Blend_ScreenTex
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false; SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Screen();
    }
}

technique Blend_ColorDodgeTex
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false; SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Dodge();
    }
}

technique Main
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false; SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Stars();
    }
}
