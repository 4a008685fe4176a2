// Clouds. The cloud picture, bound as "Background", drifts by "Velocity" over the quad,
// repeated by "Scale" and projected in perspective: "PX_Transform" narrows the far rows,
// "PY_TransformH" and "PY_TransformZ" compress them, "tex_shift" mirrors v (y) and moves
// u by its z. "Threshold" and "Density" cut the cloud; its colour runs from "ColorK1" in the
// thin parts to "ColorK2" in the thick. The mask is placed by "mask_tex_shift".
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float Threshold = 1;
float Density;
float3 ColorK1;
float3 ColorK2;
float2 Velocity;
float4 mask_tex_shift;
float PX_Transform;
float PY_TransformH = 1;
float PY_TransformZ;
float4 tex_shift = float4(1, 1, 0, 0);
texture Mask;
texture Background;

sampler Cloud = sampler_state
{
    Texture = <Background>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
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

float4 Clouds(float2 uv : TEXCOORD0) : COLOR
{
    float far = 1 - uv.y;
    float z = max(PY_TransformH - PY_TransformZ * uv.y, 0.05);
    float2 p = float2((uv.x - 0.5) / max(1 - PX_Transform * far, 0.05) + 0.5, uv.y / z);
    float2 q = float2(p.x * tex_shift.x + tex_shift.z, p.y * tex_shift.y + tex_shift.w);
    float v = tex2D(Cloud, q * Scale.xy + Velocity).r;
    float a = saturate((v - (1 - Threshold) * 0.5 + Density - 0.2) * 2);
    float2 m = uv * mask_tex_shift.xz + mask_tex_shift.yw + mask_position;
    return float4(lerp(ColorK1, ColorK2, v), a * MaskWeight(m));
}

technique Main
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true;
        SrcBlendAlpha = Zero;
        DestBlendAlpha = One;
        PixelShader = compile ps_2_0 Clouds();
    }
}

technique MainFX
{
    pass P0
    {
        CullMode = None;
        ZEnable = false;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true;
        SrcBlendAlpha = Zero;
        DestBlendAlpha = One;
        PixelShader = compile ps_2_0 Clouds();
    }
}
