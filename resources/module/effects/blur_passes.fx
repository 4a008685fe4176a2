// Background blur in three passes: a vertical and a horizontal pass ("PixelSize" one texel of
// the picture along the pass) spread each pixel over "Radius" texels with seven taps, the
// nearest texels are taken, then "FinalPass" puts the result back. A radius of 0 leaves the
// picture as it is: nearest sampling adds no blur of its own where the passes' quads fall
// half a texel off the targets' grid. Passes carry only a pixel shader: the compositor's quad is
// placed by its own transforms. Where "Mask" keeps the blur off, the final pass puts back
// "Unblurred", the picture as the first pass read it.
float Radius;
float2 PixelSize;
float4x4 WorldViewProj;
texture Mask;
texture Background;
texture Unblurred;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Plain = sampler_state
{
    Texture = <Unblurred>;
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

float4 Spread(float2 uv : TEXCOORD0) : COLOR
{
    float2 step = PixelSize * (Radius / 3);
    float4 sum = tex2D(Picture, uv) * 0.22;
    sum += (tex2D(Picture, uv + step) + tex2D(Picture, uv - step)) * 0.19;
    sum += (tex2D(Picture, uv + step * 2) + tex2D(Picture, uv - step * 2)) * 0.12;
    sum += (tex2D(Picture, uv + step * 3) + tex2D(Picture, uv - step * 3)) * 0.08;
    return sum;
}

float4 Put(float2 uv : TEXCOORD0) : COLOR
{
    return Masked(tex2D(Plain, uv), tex2D(Picture, uv), MaskWeight(uv));
}

technique BlurPassBG
{
    pass P0
    {
        AlphaBlendEnable = false;
        CullMode = None;
        ZEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        PixelShader = compile ps_2_0 Spread();
    }
}

technique BlurPass
{
    pass P0
    {
        AlphaBlendEnable = false;
        CullMode = None;
        ZEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        PixelShader = compile ps_2_0 Spread();
    }
}

technique FinalPass
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Put(); }
}
