// Background light blends: "BlendColor" (alpha = strength) laid over the picture below by one
// of five formulas. Blend_Normal also lights a band: pixels at distance d from "WavePos"
// along "WaveDir" get cos(d x "WaveFreq") of the light, which makes a band one wave length
// wide. An infinite or huge frequency (a wave length of 0) lights the picture evenly, and so
// does the default, for owners that upload no band.
float4 BlendColor = float4(1, 1, 1, 0);
float2 WaveDir = float2(1, 0);
float2 WavePos = float2(0, 0);
float2 BgSize = float2(1, 1);
float WaveFreq = 1e38;
texture Mask;
texture Background;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

// 1 inside the band's middle, falling to 0 at its edges and beyond; 1 everywhere without one.
float Band(float2 uv)
{
    float f = min(WaveFreq, 1e30);
    f = f * step(f, 1e29);
    float d = dot(uv * BgSize - WavePos, WaveDir);
    return cos(clamp(d * f, -1.5707963, 1.5707963));
}

float4 Normal(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    return float4(lerp(c.rgb, BlendColor.rgb, saturate(BlendColor.a * Band(uv))), c.a);
}

float4 Screen(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float3 s = 1 - (1 - c.rgb) * (1 - BlendColor.rgb);
    return float4(lerp(c.rgb, s, saturate(BlendColor.a)), c.a);
}

float4 ColorDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float3 s = saturate(c.rgb / max(1 - BlendColor.rgb, 0.004));
    return float4(lerp(c.rgb, s, saturate(BlendColor.a)), c.a);
}

float4 LinearDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    return float4(lerp(c.rgb, saturate(c.rgb + BlendColor.rgb), saturate(BlendColor.a)), c.a);
}

float4 Sum(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    return float4(saturate(c.rgb + BlendColor.rgb * BlendColor.a), c.a);
}

technique Blend_Normal
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Normal(); }
}

technique Blend_Screen
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Screen(); }
}

technique Blend_ColorDodge
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 ColorDodge(); }
}

technique Linear_Dodge
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 LinearDodge(); }
}

technique Blend_Sum
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Sum(); }
}
