// The plant: one picture whose top sways from side to side and bends while its base row
// stays where it is. The sideways shift grows with the square of the height above the base:
// "WMagnitude" swings it by a sine of "Time" x "Frequency" turns, "BMagnitude" bends it to
// one side; both in picture widths at the top. "color" tints and fades the picture.
texture Texture;
float Time;
float Frequency;
float WMagnitude;
float BMagnitude;
float4 color = float4(1, 1, 1, 1);

sampler Picture = sampler_state
{
    Texture = <Texture>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

float4 Sway(float2 uv : TEXCOORD0, float4 vertexColour : COLOR0) : COLOR
{
    float h = 1.0 - uv.y;
    float shift = h * h * (WMagnitude * sin(Time * Frequency * 6.2831853) + BMagnitude);
    float u = uv.x - shift;
    // What sways in from beyond the picture's sides is empty.
    float inside = step(0.0, u) * step(u, 1.0);
    float4 c = tex2D(Picture, float2(u, uv.y)) * vertexColour * color;
    return float4(c.rgb, c.a * inside);
}

technique Main
{
    pass P0
    {
        CullMode = None; ZEnable = false; AlphaTestEnable = false; StencilEnable = false;
        ColorWriteEnable = Red | Green | Blue | Alpha;
        AlphaBlendEnable = true; BlendOp = Add; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        SeparateAlphaBlendEnable = true; BlendOpAlpha = Add; SrcBlendAlpha = One; DestBlendAlpha = InvSrcAlpha;
        PixelShader = compile ps_2_0 Sway();
    }
}
