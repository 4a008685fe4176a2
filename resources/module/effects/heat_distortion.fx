// Background heat shimmer: the bump picture "Bumpmap", scaled by "bump_scale" and scrolled
// by "Offset", shifts the picture by up to "stenght", less with the distance on a plane tilted
// about the line "Ln" ("Perspective".y is the tilt over the distance; 0 is an untilted plane,
// whose further components are not read).
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
texture Mask;
texture Background;
texture Bumpmap;
float2 Center = float2(0.5, 0.5);
float3 Ln = float3(0, 1, -0.5);
float3 Lt = float3(1, 0, -0.5);
float2 t = float2(1, 0);
float2 n = float2(0, 1);
float4 Perspective;
float4x4 r_matrix2;
float4x4 r_matrix5;
float4x4 WorldViewProj;
float stenght;
float2 Offset;
float2 bump_scale = float2(1, 1);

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

sampler Bump = sampler_state
{
    Texture = <Bumpmap>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 Shimmer(float2 uv : TEXCOORD0) : COLOR
{
    float across = dot(Ln, float3(uv, 1));
    float depth = max(1 - Perspective.y * across, 0.1);
    float2 b = uv * bump_scale * 3 / depth + Offset * 40;
    float2 shift = float2(tex2D(Bump, b).r, tex2D(Bump, b + float2(0.37, 0.61)).r) - 0.5;
    float4 shimmered = tex2D(Picture, uv + shift * stenght * 2 / depth);
    return Masked(tex2D(Picture, uv), shimmered, MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Shimmer(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Shimmer(); }
}
