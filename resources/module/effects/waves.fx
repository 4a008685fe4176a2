// Background waves: parallel ripples travelling along "direction" push the picture below
// sideways along "direction_n". Positions are taken in picture units with the aspect kept
// ("Scale" x and y), so the ripples stay straight on any picture. Both techniques draw the
// same; "MainFX" reads a layer instead of the picture.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float2 direction = float2(-1, 0);
float2 direction_n = float2(0, 1);
float frequency = 38.46;
float amplitude = 0.0125;
float time;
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

float4 Waves(float2 uv : TEXCOORD0) : COLOR
{
    float2 p = uv * Scale.xy;
    float phase = dot(p, direction) * frequency + time * 3.1415927;
    return Masked(tex2D(Picture, uv), tex2D(Picture, uv + direction_n * (amplitude * sin(phase))), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Waves(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Waves(); }
}
