// Background blur in three passes: a vertical and a horizontal pass ("PixelSize" one texel of
// the picture along the pass) spread each pixel over "Radius" texels with seven taps, the
// nearest texels are taken, then "FinalPass" puts the result back. A radius of 0 leaves the
// picture as it is: nearest sampling adds no blur of its own where the passes' quads fall
// half a texel off the targets' grid. Passes carry only a pixel shader: the compositor's quad is
// placed by its own transforms.
float Radius;
float2 PixelSize;
float4x4 WorldViewProj;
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
    return tex2D(Picture, uv);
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
