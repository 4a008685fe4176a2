// Background pattern: the picture "Pattern" tiled over the picture below. A pixel's place
// (0 to 1 across the target) goes through the 2 x 2 transform "coord_transf" (rows first:
// tiles across and down, turned and mirrored) and is moved by "offset"; the tile's alpha
// times "mix_color"'s lays it over the picture.
float4 Scale = float4(1, 1, 1, 1);
float2 mask_position;
float4 mix_color = float4(1, 1, 1, 1);
float2 scale = float2(1, 1);
float2 offset = float2(0, 0);
float4 coord_transf = float4(1, 0, 0, 1);
texture Pattern;
texture Mask;
texture Background;

sampler Picture = sampler_state
{
    Texture = <Background>;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = None;
    AddressU = Clamp;
    AddressV = Clamp;
};

sampler Tile = sampler_state
{
    Texture = <Pattern>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = None;
    AddressU = Wrap;
    AddressV = Wrap;
};

float4 Lay(float2 uv : TEXCOORD0) : COLOR
{
    float4 c = tex2D(Picture, uv);
    float2 t = float2(dot(uv, coord_transf.xz), dot(uv, coord_transf.yw)) + offset;
    float4 p = tex2D(Tile, t) * mix_color;
    return float4(lerp(c.rgb, p.rgb, saturate(p.a)), c.a);
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Lay(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Lay(); }
}
