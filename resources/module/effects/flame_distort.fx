// The flame light's heat distortion: the picture "Background" shifted by up to "stenght" by
// the bump picture "Bumpmap", scaled by "bump_scale" and scrolled by "Offset".
texture Background;
texture Bumpmap;
float2 Offset;
float2 bump_scale = float2(1, 1);
float stenght;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Bump = sampler_state
{
    Texture = <Bumpmap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 Distort(float2 uv : TEXCOORD0) : COLOR
{
    float2 b = uv * bump_scale * 3 + Offset * 40;
    float2 shift = float2(tex2D(Bump, b).r, tex2D(Bump, b + float2(0.37, 0.61)).r) - 0.5;
    // Stronger towards the bottom, where the flames are.
    return float4(tex2D(Picture, uv + shift * stenght * 2 * uv.y).rgb, 1);
}

technique BumpmapDistortLow2
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = false;
        PixelShader = compile ps_2_0 Distort();
    }
}
