// Background caustics: a moving net of light on a plane tilted about the line through the
// centre ("r_matrix2" turns onto it, "Perspective".y is the tilt over the distance; 0 is an
// untilted plane, whose further components are not read), mixed into the picture below in
// the technique's blend style.
float4 Perspective;
float4x4 r_matrix2;
float4x4 r_matrix5;
float4x4 WorldViewProj;
float2 cauScale = float2(2, 2);
float fTime;
float fBrightness = 25;
float fPower = 7;
float4 BlendColor = float4(1, 1, 1, 1);
texture Mask;
texture Background;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Linear;
    MagFilter = Linear;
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

float Light(float2 uv)
{
    float2 p = mul(float4(uv, 1, 0), r_matrix2).xy;
    float depth = max(1 - Perspective.y * p.y, 0.1);
    float2 s = float2(p.x, p.y / depth) / depth * cauScale * 6;
    float v = sin(s.x * 3 + fTime) + sin(s.y * 2.7 - fTime * 1.3) + sin((s.x + s.y) * 2.1 + fTime * 0.7) +
              sin(length(s) * 3 - fTime);
    return pow(saturate(1 - abs(v) * 0.5), fPower) * fBrightness * 0.04;
}

float4 Normal(float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(Picture, uv);
    return Masked(base, float4(lerp(base.rgb, BlendColor.rgb, saturate(Light(uv))), 1), MaskWeight(uv));
}

float4 Screen(float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(Picture, uv);
    float3 light = saturate(BlendColor.rgb * Light(uv));
    return Masked(base, float4(1 - (1 - base.rgb) * (1 - light), 1), MaskWeight(uv));
}

float4 ColorDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(Picture, uv);
    float3 light = min(BlendColor.rgb * Light(uv), 0.95);
    return Masked(base, float4(saturate(base.rgb / (1 - light)), 1), MaskWeight(uv));
}

float4 LinearDodge(float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(Picture, uv);
    return Masked(base, float4(saturate(base.rgb + BlendColor.rgb * Light(uv)), 1), MaskWeight(uv));
}

float4 Sum(float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(Picture, uv);
    return Masked(base, float4(saturate(base.rgb + base.rgb * BlendColor.rgb * Light(uv)), 1), MaskWeight(uv));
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
