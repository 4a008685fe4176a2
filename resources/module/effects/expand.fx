// Background expand: swells the picture about "Center" by amplitude.x, or shrinks it by
// amplitude.y, most at the centre and fading out with the distance from it. Distances are
// taken with the picture's aspect kept ("Scale" x over y).
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
texture Mask;
texture Background;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Mirror;
    AddressV = Mirror;
};
float2 Center = float2(0.5, 0.5);
float2 amplitude;

float4 Expand(float2 uv : TEXCOORD0) : COLOR
{
    float2 d = uv - Center;
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    float r2 = dot(d * aspect, d * aspect);
    float k = (amplitude.x - amplitude.y) * exp(-r2 * 6);
    return tex2D(Picture, Center + d * (1 - k));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Expand(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Expand(); }
}
