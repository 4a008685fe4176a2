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

float4 Copy(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(Source, uv + offset);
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
