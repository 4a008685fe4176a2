// Separable Gaussian blur (sigma 2 texels, 9 taps) for the scene's blur objects. The owner
// sets TexW and TexH to the work texture's size and Texture to the picture to blur; each
// technique is one direction over the whole target. Colours are premultiplied, so all four
// channels are filtered alike. Passes carry only a pixel shader: the compositor's quad is
// placed by its own transforms. That quad runs from (0, 0) to the target's size through a
// pixel-mapping projection, and pixel centres lie on integer coordinates, so a pixel's
// coordinates name the corner of its texel: the shader moves them half a texel to the
// centre, else every pass would shift the picture by half a texel. Each pass sets the
// states it relies on: the player's own colour mask (red, green and blue) would leave the
// filtered alpha unwritten.
float TexW = 256;
float TexH = 256;
texture Texture;

sampler Source = sampler_state
{
    Texture = <Texture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

// exp(-x^2 / 8) for x = 0..4, normalised over the 9 taps.
static const float Weights[5] = { 0.204164, 0.180174, 0.123832, 0.066282, 0.027631 };

float4 Blur(float2 uv : TEXCOORD0, uniform float2 dir) : COLOR
{
    float2 size = float2(TexW, TexH);
    float2 texel = dir / size;
    uv += 0.5 / size;
    float4 sum = tex2D(Source, uv) * Weights[0];
    [unroll] for (int i = 1; i < 5; i++)
    {
        sum += tex2D(Source, uv + texel * i) * Weights[i];
        sum += tex2D(Source, uv - texel * i) * Weights[i];
    }
    return sum;
}

// The first pass reads the owner's drawing; it filters as the later vertical passes do.
technique GaussianBlurVFirst
{
    pass P0
    {
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        ZEnable = false;
        StencilEnable = false;
        CullMode = None;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        PixelShader = compile ps_2_0 Blur(float2(0, 1));
    }
}

technique GaussianBlurH
{
    pass P0
    {
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        ZEnable = false;
        StencilEnable = false;
        CullMode = None;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        PixelShader = compile ps_2_0 Blur(float2(1, 0));
    }
}

technique GaussianBlurV
{
    pass P0
    {
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        ZEnable = false;
        StencilEnable = false;
        CullMode = None;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        PixelShader = compile ps_2_0 Blur(float2(0, 1));
    }
}

// The glows of the builder tree's pictures and their shadows: the blurred drawing
// ("GlowTexture", premultiplied) gives the coverage, tinted by GlowColor and scaled by
// GlowBrightness, never beyond full. The normal glow lays that light over the target as a
// premultiplied colour (a black light darkens: the shadow). The others combine it with the
// picture below ("Background") and write the whole picture without blending, since after a
// layer switch the target does not hold that picture: screen, colour dodge and linear dodge.
texture GlowTexture;
texture Background;
float3 GlowColor = float3(1, 1, 0);
float GlowBrightness = 2.0;

sampler Glow = sampler_state
{
    Texture = <GlowTexture>;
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

// The glow's light as a premultiplied colour: its coverage in alpha.
float4 GlowLight(float2 uv)
{
    float coverage = saturate(tex2D(Glow, uv).a * GlowBrightness);
    return float4(saturate(GlowColor) * coverage, coverage);
}

float4 GlowNormal(float2 uv : TEXCOORD0) : COLOR
{
    return GlowLight(uv);
}

float4 GlowScreen(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(Below, uv);
    float4 light = GlowLight(uv);
    return below + light - below * light;
}

float4 GlowColorDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 below = tex2D(Below, uv);
    float4 light = GlowLight(uv);
    float3 dodged = saturate(below.rgb / max(1 - light.rgb, 0.001));
    return float4(dodged, below.a + light.a - below.a * light.a);
}

float4 GlowLinearDodge(float2 uv : TEXCOORD0) : COLOR
{
    return saturate(tex2D(Below, uv) + GlowLight(uv));
}

technique DrawGlowNormal
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 GlowNormal();
    }
}

technique DrawGlowScreen
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false;
        PixelShader = compile ps_2_0 GlowScreen();
    }
}

technique DrawGlowColorDodge
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false;
        PixelShader = compile ps_2_0 GlowColorDodge();
    }
}

technique DrawGlowLinearDodge
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = false;
        PixelShader = compile ps_2_0 GlowLinearDodge();
    }
}

// The inner glow of the preset tree's curve ribbons. The first step turns the ribbons' mask
// ("Texture") into the light outside them, which the blur then spreads over their edges; the
// last lays that light, tinted by Color (its alpha last), over the target only inside the
// mask ("Mask"), so the ribbons glow from their edges inwards. TexW and TexH are the mask's
// size.
texture Mask;
float4 Color = float4(1, 1, 1, 1);

sampler MaskSource = sampler_state
{
    Texture = <Mask>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 OutsideLight(float2 uv : TEXCOORD0) : COLOR
{
    float outside = 1 - tex2D(Source, uv).a;
    return float4(outside, outside, outside, outside);
}

float4 MaskedGlow(float2 uv : TEXCOORD0) : COLOR
{
    uv += 0.5 / float2(TexW, TexH);
    float inside = tex2D(MaskSource, uv).a;
    float light = saturate(tex2D(Source, uv).a) * inside * saturate(Color.a);
    return float4(saturate(Color.rgb) * light, light);
}

technique InnerGlowFirstStep
{
    pass P0
    {
        AlphaBlendEnable = false;
        AlphaTestEnable = false;
        ZEnable = false;
        StencilEnable = false;
        CullMode = None;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        PixelShader = compile ps_2_0 OutsideLight();
    }
}

technique MaskedNormalEffect
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = One; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = false;
        PixelShader = compile ps_2_0 MaskedGlow();
    }
}
