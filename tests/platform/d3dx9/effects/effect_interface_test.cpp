// Stage interface variables that are arrays or matrices take consecutive semantics, one per
// element or row, as D3D9 assigns them registers.
#include <gtest/gtest.h>

#include "effect_fixture.h"

namespace {

using fxtest::EffectTest;

// Blend weights and four four-component texture coordinates, the same at every corner.
struct WideVertex {
    // Field order follows the FVF layout: position, then the four blend weights, then four texture
    // sets of four floats each, 92 bytes per vertex.
    float x, y, z;
    float weights[4];
    float tex[4][4];
};
// Only BLENDWEIGHT0 and TEXCOORD0 to 3 come from the vertices, so any other input semantic a
// shader names is not fed.
constexpr DWORD kWideFvf = D3DFVF_XYZB4 | (4u << D3DFVF_TEXCOUNT_SHIFT) | D3DFVF_TEXCOORDSIZE4(0) | D3DFVF_TEXCOORDSIZE4(1) |
                           D3DFVF_TEXCOORDSIZE4(2) | D3DFVF_TEXCOORDSIZE4(3);

// A shader pair without its technique, and the colour expected at the centre; the test appends a
// vs_3_0 and ps_3_0 technique.
struct InterfaceCase {
    const char* name;
    const char* source;
    D3DCOLOR expected;
};

// TEXCOORD0..3 hold these at every vertex; BLENDWEIGHT0 holds (0.5, 0.25, 1, 0).
//   TEXCOORD0 = (0.25, 0, 0, 1)  TEXCOORD1 = (0, 0.5, 0, 1)
//   TEXCOORD2 = (0, 0, 0.75, 1)  TEXCOORD3 = (1, 0.25, 0.5, 1)
const InterfaceCase kCases[] = {
    {"vertex input array",
     "void VS(float4 p : POSITION, float2 uv[2] : TEXCOORD0, out float4 o : POSITION, out float4 c : COLOR0)\n"
     "{ o = p; c = float4(uv[0].x, uv[1].y, 0, 1); }\n"
     "float4 PS(float4 c : COLOR0) : COLOR { return c; }\n",
     0xFF408000},
    {"vertex output array",
     "void VS(float4 p : POSITION, out float4 o : POSITION, out float4 t[3] : TEXCOORD1)\n"
     "{ o = p; t[0] = float4(1, 0, 0, 1); t[1] = float4(0, 1, 0, 1); t[2] = float4(0, 0, 1, 1); }\n"
     "float4 PS(float4 a : TEXCOORD1, float4 c : TEXCOORD3) : COLOR { return float4(a.r, 0, c.b * 0.5, 1); }\n",
     0xFFFF0080},
    {"pixel input matrix",
     "void VS(float4 p : POSITION, float4 t0 : TEXCOORD0, float4 t1 : TEXCOORD1, float4 t2 : TEXCOORD2,\n"
     "        out float4 o : POSITION, out float4 a : TEXCOORD0, out float4 b : TEXCOORD1, out float4 c : TEXCOORD2)\n"
     "{ o = p; a = t0; b = t1; c = t2; }\n"
     "float4 PS(float3x3 m : TEXCOORD0) : COLOR { return float4(m[0].x, m[1].y, m[2].z, 1); }\n",
     0xFF4080BF},
    {"vertex input matrix",
     "void VS(float4 p : POSITION, float4x4 m : TEXCOORD0, out float4 o : POSITION, out float4 c : COLOR0)\n"
     "{ o = p; c = m[3]; }\n"
     "float4 PS(float4 c : COLOR0) : COLOR { return c; }\n",
     0xFFFF4080},
    {"struct members",
     "struct VsIn { float4 p : POSITION; float4 t[2] : TEXCOORD2; };\n"
     "struct VsOut { float4 p : POSITION; float2x4 m : TEXCOORD4; };\n"
     "VsOut VS(VsIn i) { VsOut o; o.p = i.p; o.m[0] = i.t[1]; o.m[1] = i.t[0]; return o; }\n"
     "struct PsIn { float4 a : TEXCOORD4; float4 b[1] : TEXCOORD5; };\n"
     "float4 PS(PsIn i) : COLOR { return float4(i.a.r, i.a.g, i.b[0].b, 1); }\n",
     0xFFFF40BF},
    {"blend weights as a matrix: rows the device cannot feed read (0, 0, 0, 1)",
     "void VS(float4 p : POSITION, float4x4 w : BLENDWEIGHT, out float4 o : POSITION, out float4 c : COLOR0)\n"
     "{ o = p; c = float4(w[0].xyz * w[1].w, 1); }\n"
     "float4 PS(float4 c : COLOR0) : COLOR { return c; }\n",
     0xFF8040FF},
};

// Each case draws one full-target quad and reads the centre, so an array or matrix element bound
// to the wrong semantic shows as a colour from another texture set or from an unfed input.
TEST_F(EffectTest, ArrayAndMatrixInterfaceVariablesTakeConsecutiveSemantics)
{
    const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    WideVertex quad[4];
    // Every corner gets identical attributes so interpolation leaves them unchanged at the centre.
    for (int i = 0; i < 4; ++i)
        quad[i] = {corners[i][0], corners[i][1], 0.5f, {0.5f, 0.25f, 1, 0},
                   {{0.25f, 0, 0, 1}, {0, 0.5f, 0, 1}, {0, 0, 0.75f, 1}, {1, 0.25f, 0.5f, 1}}};
    for (const InterfaceCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Shader model 3 on both stages, whose outputs and inputs meet by semantic.
        ComPtr<ID3DXEffect> effect =
            Create(std::string(c.source) +
                   "technique T { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }\n");
        ASSERT_TRUE(effect);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        // The vertex shaders pass the position through untransformed, so the corners already span
        // clip space and no transforms are needed.
        device->SetFVF(kWideFvf);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        // Only pass 0 is drawn; each technique built here has one pass.
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WideVertex));
        effect->EndPass();
        effect->End();
        device->EndScene();
        // For example, vertex output array writes t[0], t[1] and t[2] to TEXCOORD1, 2 and 3; the
        // pixel shader reads (1, 0, 0, 1) from TEXCOORD1 and (0, 0, 1, 1) from TEXCOORD3, giving
        // (1, 0, 0.5) = 0xFFFF0080.
        EXPECT_COLOUR(ReadBack().At(32, 24), c.expected);
    }
}

}  // namespace
