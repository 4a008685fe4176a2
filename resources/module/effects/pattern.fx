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
    return Masked(c, float4(lerp(c.rgb, p.rgb, saturate(p.a)), c.a), MaskWeight(uv + mask_position));
}

technique Main
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Lay(); }
}

technique MainFX
{
    pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Lay(); }
}
