// Bump lighting. The bump picture "Bumpmap1", placed over the area by "BumpTexScale"
// ((left, top) on the canvas, then canvas over area size), gives a slope from neighbours
// "BumpStep" apart; the light "LightDir" with "AmbientLight" shades the picture below.
// "Animator".x is the strength of the slope, "Animator".y how much of the plain picture shows
// through.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float2 BumpStep = float2(0.004, 0.004);
float4 BumpTexScale = float4(0, 0, 1, 1);
float3 LightDir = float3(-0.7, 0, 0.7);
float AmbientLight = 0.3;
float2 Animator = float2(10, 0);
texture Mask;
texture Background;
texture Bumpmap1;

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

sampler Bump = sampler_state
{
    Texture = <Bumpmap1>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 Relight(float2 uv : TEXCOORD0) : COLOR
{
    float2 b = (uv - BumpTexScale.xy) * BumpTexScale.zw;
    float h = tex2D(Bump, b).r;
    float dx = tex2D(Bump, b + float2(BumpStep.x, 0)).r - h;
    float dy = tex2D(Bump, b + float2(0, BumpStep.y)).r - h;
    float3 normal = normalize(float3(-dx * Animator.x, -dy * Animator.x, 1));
    float light = saturate(dot(normal, LightDir)) + AmbientLight;
    float4 below = tex2D(Picture, uv);
    return Masked(below, float4(lerp(below.rgb * light, below.rgb, saturate(Animator.y)), 1), MaskWeight(uv));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Relight(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Relight(); }
}
