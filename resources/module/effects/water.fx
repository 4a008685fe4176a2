// Background water: the picture below seen through a rippled water surface. The bump image
// ("BumpMap", a height in its red channel) is sampled twice, turned by "BampTrans" and
// drifting along the direction at two speeds ("Direction1" slowly, "Direction2" fast); the
// mean normal bends the picture, a light along "Vhalf" brightens the slopes facing it,
// "Shadows" darkens the others and "Color" tints the water. "P1" and "P2" set how strongly
// the surface refracts; the middle of "P2" is infinite or not a number at the factor's ends,
// so it is taken only where it is finite.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
texture Mask;
texture Background;
texture BumpMap;
float4 BampTrans = float4(0.02, 0, 0, 0.02);
float3 P1 = float3(-0.998, -1, -0.998);
float3 P2 = float3(1, 1.0328, 1);
float Time;
float2 Direction1 = float2(-34.8, -29.2);
float2 Direction2 = float2(-0.0019, -0.0016);
float Shadows;
float3 Vhalf = float3(0.4472, 0.8944, 0);
float3 Color = float3(1, 1, 1);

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

sampler Bumps = sampler_state
{
    Texture = <BumpMap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

// The slope of the height image at q, a texel's step each way.
float2 Slope(float2 q)
{
    const float step = 1.0 / 256;
    float h = tex2D(Bumps, q).r;
    return float2(tex2D(Bumps, q + float2(step, 0)).r - h, tex2D(Bumps, q + float2(0, step)).r - h) * 12;
}

float4 Water(float2 uv : TEXCOORD0) : COLOR
{
    float2 p = uv * Scale.xy;
    float2 turned = float2(dot(p, BampTrans.xz), dot(p, BampTrans.yw)) * 40;
    float2 slow = Direction1 * (Time / max(dot(Direction1, Direction1), 1e-6));
    float2 fast = Direction2 * Time;
    float3 n = normalize(float3(-(Slope(turned + slow) + Slope(turned * 1.7 + fast)), 1));

    float k = P2.y;
    k = abs(k) < 1e30 ? k : 1;
    float strength = saturate(-P1.x) * 0.012 / max(k, 1);
    float4 below = tex2D(Picture, uv + n.xy * strength);

    float facing = dot(n, normalize(Vhalf + float3(0, 0, 1)));
    float light = lerp(1, saturate(facing), Shadows);
    // facing^60 by squaring: a few multiplies instead of a logarithm and an exponential.
    float f4 = saturate(facing);
    f4 *= f4;
    f4 *= f4;
    float f12 = f4 * f4 * f4;
    float f24 = f12 * f12;
    float glint = f24 * f24 * f12 * 0.12;
    return Masked(tex2D(Picture, uv), float4(below.rgb * Color * light + glint, below.a), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_3_0 Water(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_3_0 Water(); }
}
