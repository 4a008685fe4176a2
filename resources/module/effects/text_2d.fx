// The 2D text's effect. The text picture gives the letters' alpha; the effect picture orders
// its pixels for the wipes (red across, green down: a pixel shows once the wipe has fallen
// below its place); the shift slides the text through its box. The letters are filled with
// the colour or with the fill picture tiled over the scene. The background technique shows
// its picture stretched over the box.
float4x4 wvpMatrix;
texture TaxtImg;
texture TextEffect;
texture Filling;
float Fade_Alpha = 1.0;
// Wipe across and down, then the box centre.
float4 fade_pos;
float4 Color = {1.0, 1.0, 1.0, 1.0};
// Texture-space shift of the text picture.
float4 Shift;
// Fill texture coordinates per scene unit.
float2 fill_tex_scale;

// Outside the text picture nothing shows, however far the text slides.
sampler Letters = sampler_state
{
    Texture = <TaxtImg>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Border;
    AddressV = Border;
    BorderColor = 0x00000000;
};

sampler Picture = sampler_state
{
    Texture = <TaxtImg>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler WipeOrder = sampler_state
{
    Texture = <TextEffect>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Border;
    AddressV = Border;
    BorderColor = 0x00000000;
};

sampler Fill = sampler_state
{
    Texture = <Filling>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

struct TextVertex
{
    float4 position : POSITION;
    float2 uv : TEXCOORD0;
    float2 scene : TEXCOORD1;
};

TextVertex Transform(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    TextVertex o;
    o.position = mul(position, wvpMatrix);
    o.uv = uv;
    o.scene = position.xy;
    return o;
}

float4 BackgroundPicture(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(Picture, uv);
}

// 1 where the wipes leave the text, 0 where they hide it; without an effect picture every
// pixel is first in the order.
float Unwiped(float2 uv)
{
    float2 order = tex2D(WipeOrder, uv).rg;
    float2 shown = saturate((1.0 - fade_pos.xy - order) * 32.0);
    return shown.x * shown.y;
}

float LetterAlpha(float2 uv)
{
    float2 at = uv - Shift.xy;
    return tex2D(Letters, at).a * Unwiped(at) * Fade_Alpha;
}

float4 ColourFill(float2 uv : TEXCOORD0) : COLOR
{
    return float4(Color.rgb, Color.a * LetterAlpha(uv));
}

float4 PictureFill(float2 uv : TEXCOORD0, float2 scene : TEXCOORD1) : COLOR
{
    float4 fill = tex2D(Fill, scene * fill_tex_scale);
    return float4(fill.rgb, fill.a * Color.a * LetterAlpha(uv));
}

technique Background
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        VertexShader = compile vs_2_0 Transform();
        PixelShader = compile ps_2_0 BackgroundPicture();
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
        VertexShader = compile vs_2_0 Transform();
        PixelShader = compile ps_2_0 ColourFill();
    }
}

technique MainColorFill
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        VertexShader = compile vs_2_0 Transform();
        PixelShader = compile ps_2_0 ColourFill();
    }
}

technique MainTexFill
{
    pass P0
    {
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        ZEnable = false;
        CullMode = None;
        VertexShader = compile vs_2_0 Transform();
        PixelShader = compile ps_2_0 PictureFill();
    }
}
