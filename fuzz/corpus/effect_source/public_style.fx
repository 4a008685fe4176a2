// Written in the manner of effect files found in the wild.
#define BLUR_TAPS 4
#define WEIGHT(i) (1.0 / (1.0 + (i)))

shared float4x4 WorldViewProj : WORLDVIEWPROJECTION;
uniform float TexW = 64.0;
float TexH < string UIName = "Height"; float UIMin = 1; > = 48;
const float Gain = 1.0;
static const float2 PixelSize = float2(1.0 / TexW, 1.0 / TexH);
float4 Tint = { 1.0, 0.5, 0.25, 1.0 };
float Weights[BLUR_TAPS] = { 0.4, 0.3, 0.2, 0.1 };
bool UseTint = true;
int Mode = 2;
string Description = "public style";

texture Texture < string ResourceName = "a.png"; >;
texture2D Background;
textureCUBE Environment;

sampler TextureSampler = sampler_state
{
    Texture = <Texture>;
    MinFilter = Linear; MagFilter = LINEAR; MipFilter = None;
    AddressU = Clamp; AddressV = CLAMP;
};
sampler2D BackSampler = sampler_state { Texture = (Background); AddressU = Wrap; };
samplerCUBE EnvSampler { Texture = Environment; };
sampler2D DeviceStage : register(s1);

struct VS_OUTPUT
{
    float4 Position : POSITION;
    float2 uv : TEXCOORD0;
    float4 Diffuse : COLOR0;
};

struct PS_MRT { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; float4 c3 : COLOR3; };

float smooth(float input) { return input * input * (3.0 - 2.0 * input); }

VS_OUTPUT MainVS(float4 pos : POSITION, float2 uv : TEXCOORD0, float4 c : COLOR0)
{
    VS_OUTPUT o;
    o.Position = mul(pos, WorldViewProj);
    o.uv = uv;
    o.Diffuse = c;
    return o;
}

float4 BlurPS(float2 uv : TEXCOORD0, uniform float2 dir, uniform int taps) : COLOR
{
    float4 sample = 0;
    for (int i = 0; i < taps; i++)
        sample += tex2D(TextureSampler, uv + dir * PixelSize * i) * Weights[i];
    return sample * Gain;
}

float4 FancyPS(float2 uv : TEXCOORD0, float2 vpos : VPOS) : COLOR0
{
    float4 filter = tex2Dlod(BackSampler, float4(uv, 0, 0)) + tex2Dbias(TextureSampler, float4(uv, 0, -1));
    float4 env = texCUBE(EnvSampler, float3(uv * 2 - 1, 1));
    float4 c = lerp(filter, env, saturate(frac(vpos.x * 0.5)));
    c.rgb = UseTint ? c.rgb * Tint.rgb : c.rgb;
    return c + smooth(0.5) * WEIGHT(Mode) + tex2D(DeviceStage, uv);
}

PS_MRT TargetsPS(float4 pos : POSITION, float2 uv : TEXCOORD0)
{
    PS_MRT o;
    o.c0 = float4(uv, 0, 1);
    o.c1 = float4(pos.xy / float2(TexW, TexH), 0, 1);
    o.c2 = 0.25;
    o.c3 = 1;
    return o;
}

technique Blur < string Script = "Technique=Blur;"; >
{
    pass Horizontal < string Script = "Draw=Buffer;"; >
    {
        VertexShader = compile vs_2_0 MainVS();
        PixelShader = compile ps_2_0 BlurPS(float2(1, 0), BLUR_TAPS);
        AlphaBlendEnable = FALSE;
    }
    Pass Vertical
    {
        VertexShader = NULL;
        PixelShader = compile ps_2_0 BlurPS(float2(0, 1), 2);
        ZEnable = false;
        SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
        ColorWriteEnable = RED | GREEN | BLUE;
        Sampler[0] = <TextureSampler>;
    }
}

TECHNIQUE Fancy
{
    PASS p0
    {
        PixelShader = compile ps_3_0 FancyPS();
        CullMode = NONE;
        ColorOp[0] = Modulate;
    }
}

technique Targets
{
    pass { VertexShader = compile vs_3_0 MainVS(); PixelShader = compile ps_3_0 TargetsPS(); }
}
