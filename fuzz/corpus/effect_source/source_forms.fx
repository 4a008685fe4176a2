static const int N = 4;
float4 K[N];
float4 R[] = {float4(1, 0, 0, 1), float4(0, 1, 0, 1)};
float4 Tint = {0.25, 0, 0, 1};
float4 BorderCol = {1, 0, 0, 1};
float Gain = 1;
texture Tex;
sampler S = sampler_state { Texture = <Tex>; AddressU = Border; BorderColor = BorderCol; };
sampler Z = sampler_state { Texture = <Tex>; BorderColor = float4(0, 0, 0, 0); };
PixelShader Legacy = asm { ps_1_1 mov r0, v0 };
float4 Broken() { return undefined_thing; }
float Half(float x, in const int i) { return x * 0.5 + i; }
float Sum3(float a[3]) { return a[0] + a[1] + a[2]; }
void Boost() { Tint.g = 1; Gain *= 2; K[1]++; }
void VS(float4 p : POSITION, float2 uv[2] : TEXCOORD0, float4x4 m : BLENDWEIGHT,
        out float4 o : POSITION, out float4 t[3] : TEXCOORD1) { o = mul(p, m); t[0] = uv[0].xyxy; t[1] = 0; t[2] = 1; }
float4 PS(float3x3 m : TEXCOORD1) : COLOR
{
    Boost();
    float a[3] = (float[3])-Tint.zyx;
    return tex2D(S, m[0].xy) * Half(Tint, Tint.x) + Sum3((float[3])(float3)Gain) + R[1] + K[N - 1];
}
technique Modern { pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); BorderColor[0] = BorderCol; } }
technique Old { pass { PixelShader = compile ps_1_1 PS(); } }
technique Asm { pass { PixelShader = (Legacy); } }
int Which = 1;
bool UseDepth = true;
bool ChooseZ() { if (Which > 1) return false; else { int k = Which; k += 2; return UseDepth && k != 3; } }
PixelShader Shaders[] = { compile ps_2_0 PS(), NULL, asm { ps_2_0 } };
technique Picked { pass { PixelShader = (Shaders[Which]); ZEnable = ChooseZ(); AlphaRef = Which * 128 + 1; CullMode = UseDepth ? CW : CCW; } }
