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

sampler MaskMap = sampler_state
{
    Texture = <Mask>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

// How much of the effect shows where the mask lies at m: its brightness times its cover,
// exactly 1 on white, so that an effect without a mask (a white one is bound) draws as it
// would unmasked.
float MaskWeight(float2 m)
{
    float4 c = tex2D(MaskMap, m);
    float w = saturate(dot(c.rgb, float3(0.299, 0.587, 0.114)) * c.a);
    return w > 0.998 ? 1 : w;
}

// The changed colour where the mask weighs 1, the plain one where it weighs 0, and a blend
// of both on grey edges.
float4 Masked(float4 plain, float4 changed, float w)
{
    return w < 1 ? lerp(plain, changed, w) : changed;
}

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
    return Masked(c, float4(lerp(c.rgb, BlendColor.rgb, saturate(BlendColor.a * Band(uv))), c.a), MaskWeight(uv));
}

float4 Screen(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float3 s = 1 - (1 - c.rgb) * (1 - BlendColor.rgb);
    return Masked(c, float4(lerp(c.rgb, s, saturate(BlendColor.a)), c.a), MaskWeight(uv));
}

float4 ColorDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float3 s = saturate(c.rgb / max(1 - BlendColor.rgb, 0.004));
    return Masked(c, float4(lerp(c.rgb, s, saturate(BlendColor.a)), c.a), MaskWeight(uv));
}

float4 LinearDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    return Masked(c, float4(lerp(c.rgb, saturate(c.rgb + BlendColor.rgb), saturate(BlendColor.a)), c.a), MaskWeight(uv));
}

float4 Sum(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    return Masked(c, float4(saturate(c.rgb + BlendColor.rgb * BlendColor.a), c.a), MaskWeight(uv));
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
