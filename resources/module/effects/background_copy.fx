// Background copy: the source picture drawn again moved by "offset" (texture units). The
// source is mirrored at its edges, so an offset of one whole width or height shows it
// mirrored. The copy is laid over what is below by its alpha, its colour taken as
// premultiplied, as an object drawn alone into a cleared target leaves it.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float2 offset = float2(0, 0);
texture Mask;
texture Background;

sampler Source = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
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

float4 Copy(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(Source, uv + offset) * MaskWeight(uv + mask_position);
}

technique Main
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        ZEnable = false;
        PixelShader = compile ps_2_0 Copy();
    }
}

technique MainFX
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = One;
        DestBlend = InvSrcAlpha;
        CullMode = None;
        ZEnable = false;
        PixelShader = compile ps_2_0 Copy();
    }
}
