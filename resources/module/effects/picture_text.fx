// The picture text's effect. Main draws a picture sampled at uv - Shift, modulated by the
// vertex colour (the quad's colour and the time line's fade): a positive shift moves the
// picture towards larger u and v. Shadow draws the picture's coverage, shifted the same way,
// in one colour, Color (its alpha the shadow's opacity), faded by the vertex alpha. Both blend
// over what is below. Outside the picture nothing is drawn, so a scrolling text moved past its
// box's edge leaves the box empty: one pass carries it in at one side and out at the other.
texture Texture;
float2 Shift = float2(0, 0);
float4 Color = float4(0, 0, 0, 1);

sampler Picture = sampler_state
{
    Texture = <Texture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Border;
    AddressV = Border;
    BorderColor = 0x00000000;
};

float4 MainPS(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return tex2D(Picture, uv - Shift) * colour;
}

float4 ShadowPS(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR
{
    return float4(Color.rgb, Color.a * tex2D(Picture, uv - Shift).a * colour.a);
}

technique Main
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 MainPS();
    }
}

technique Shadow
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        PixelShader = compile ps_2_0 ShadowPS();
    }
}
