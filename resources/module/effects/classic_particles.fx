// The classic particle systems' effect. Particles are textured quads modulated by their
// vertex colour, blended over the picture (BlendNormal) or added to it (BlendSum). The glow
// is the particles drawn blurred (Texture0 then holds the blur), tinted by GlowColor and
// brightened by GlowBrightness: added over the picture (DrawGlowNormal), or combined with
// the picture below (Background) into the whole new layer (DrawGlowScreen), which is why
// that technique writes every pixel without blending.
texture Texture0;
texture Background;
float3 GlowColor = float3(1, 1, 0);
float GlowBrightness = 2.0;

sampler Particle = sampler_state
{
    Texture = <Texture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Below = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Modulated(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Particle, uv) * colour;
}

// The glow's light: the blurred coverage in the glow colour, never above white.
float3 GlowLight(float2 uv)
{
    return saturate(GlowColor * tex2D(Particle, uv).a * GlowBrightness);
}

float4 GlowOver(float2 uv : TEXCOORD0) : COLOR
{
    return float4(GlowLight(uv), 0);
}

float4 GlowScreen(float2 uv : TEXCOORD0) : COLOR
{
    float3 below = tex2D(Below, uv).rgb;
    float3 light = GlowLight(uv);
    // Screen: 1 - (1 - below)(1 - light), never brighter than white.
    return float4(1 - (1 - below) * (1 - light), 1);
}

technique BlendNormal
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 Modulated();
    }
}

technique BlendSum
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = One;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 Modulated();
    }
}

technique DrawGlowNormal
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = One;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 GlowOver();
    }
}

technique DrawGlowScreen
{
    pass P0
    {
        AlphaBlendEnable = false;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 GlowScreen();
    }
}

// Lines drawn by multiplying: the line was drawn normally into an offscreen picture of the
// screen's size (Texture0, blended over transparent black, so its colour is premultiplied and
// its alpha squared), which then scales the picture below (Background) over the whole screen:
// below x the line's colour where the line is opaque, unchanged where it is clear. Every
// pixel of the new layer is written, without blending.
sampler LinePicture = sampler_state
{
    Texture = <Texture0>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 MultiplyBelow(float2 uv : TEXCOORD0) : COLOR
{
    float4 drawn = tex2D(LinePicture, uv);
    float3 below = tex2D(Below, uv).rgb;
    float3 factor = saturate(drawn.rgb + (1 - sqrt(saturate(drawn.a))));
    return float4(below * factor, 1);
}

technique BlendMultiplay
{
    pass P0
    {
        AlphaBlendEnable = false;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 MultiplyBelow();
    }
}
