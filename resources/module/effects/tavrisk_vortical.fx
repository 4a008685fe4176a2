// Background swirl: the picture swirled about "Center" through an elliptical frame whose
// axis "r_matrix2" turns onto x and "r_matrix3" turns back, stretched by "ElipsDeform"; the
// swirl swings with "Shift" and fades out with the distance from the centre.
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

float2 Center = float2(0.5, 0.5);
float4x4 r_matrix2;
float4x4 r_matrix3;
float ElipsDeform;
float Amplitude;
float Shift;

float4 Swirl(float2 uv : TEXCOORD0) : COLOR
{
    float2 aspect = float2(Scale.x / max(Scale.y, 1e-6), 1);
    // Only the xy rows and the translation of each frame matter for a point in the plane.
    float2 d = (uv - Center) * aspect;
    float2 p = d.x * r_matrix2[0].xy + d.y * r_matrix2[1].xy + r_matrix2[3].xy;
    p.y *= 1 + ElipsDeform;
    float a = Amplitude * sin(Shift * 6.2831853) * 4 * exp(-dot(p, p) * 8);
    float s = sin(a), c = cos(a);
    float2 q = float2(p.x * c - p.y * s, p.x * s + p.y * c);
    q.y /= 1 + ElipsDeform;
    q = q.x * r_matrix3[0].xy + q.y * r_matrix3[1].xy + r_matrix3[3].xy;
    return Masked(tex2D(Picture, uv), tex2D(Picture, Center + q / aspect), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Swirl(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Swirl(); }
}
