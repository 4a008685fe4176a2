// Values set on an effect while a pass is active reach the device at CommitChanges: a state
// bound to a parameter is applied again, and a matrix set after the values were packed and
// uploaded once is packed and uploaded afresh.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"

namespace {

const char* kSource =
    "float4x4 Transform = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};\n"
    "float4 Colour = {1, 1, 1, 1};\n"
    "int Mask = 15;\n"
    "float4 VS(float4 p : POSITION) : POSITION { return mul(p, Transform); }\n"
    "float4 PS() : COLOR { return Colour; }\n"
    "technique T { pass P {\n"
    "    VertexShader = compile vs_3_0 VS();\n"
    "    PixelShader = compile ps_3_0 PS();\n"
    "    ColorWriteEnable = <Mask>;\n"
    "    CullMode = None;\n"
    "    ZEnable = False;\n"
    "} }\n";

struct Vertex { // XYZ
    float x, y, z;
};
// Clip-space quad over the whole target.
const Vertex kQuad[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};

class EffectCommitTest : public d3d9test::DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const std::string source = kSource;
        ASSERT_EQ(D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        ASSERT_EQ(effect->SetTechnique("T"), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetFVF(D3DFVF_XYZ);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    }
    void TearDown() override
    {
        if (effect) {
            effect->EndPass();
            effect->End();
        }
        device->EndScene();
    }

    // Clears to black, draws the quad in the active pass and reads the target back.
    d3d9gl::Image Draw()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(Vertex)), D3D_OK);
        return ReadBack();
    }

    ComPtr<ID3DXEffect> effect;
};

TEST_F(EffectCommitTest, AStateBoundToAParameterIsAppliedAgain)
{
    EXPECT_EQ(d3d9test::Hex(Draw().At(32, 24)), "FFFFFFFF");
    ASSERT_EQ(effect->SetInt("Mask", D3DCOLORWRITEENABLE_RED), D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_EQ(d3d9test::Hex(Draw().At(32, 24)), "FFFF0000"); // only red written over the black clear
    ASSERT_EQ(effect->SetInt("Mask", D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE), D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_EQ(d3d9test::Hex(Draw().At(32, 24)), "FF00FFFF");
}

TEST_F(EffectCommitTest, AMatrixSetAfterTheValuesWerePackedIsUploaded)
{
    // The first draw packs and uploads the identity.
    d3d9gl::Image image = Draw();
    EXPECT_EQ(d3d9test::Hex(image.At(8, 40)), "FFFFFFFF");
    // Half size, moved half a target right and up (row-vector convention: translation in the
    // fourth row): only the top-right quarter is covered.
    D3DXMATRIX m{};
    m._11 = 0.5f;
    m._22 = 0.5f;
    m._33 = 1.0f;
    m._44 = 1.0f;
    m._41 = 0.5f;
    m._42 = 0.5f;
    ASSERT_EQ(effect->SetMatrix("Transform", &m), D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    image = Draw();
    EXPECT_EQ(d3d9test::Hex(image.At(48, 12)), "FFFFFFFF");
    EXPECT_EQ(d3d9test::Hex(image.At(8, 40)), "FF000000");
    EXPECT_EQ(d3d9test::Hex(image.At(16, 12)), "FF000000");
    EXPECT_EQ(d3d9test::Hex(image.At(48, 36)), "FF000000");
    // And again with the colour: a second set after a second upload.
    const D3DXVECTOR4 green(0, 1, 0, 1);
    ASSERT_EQ(effect->SetVector("Colour", &green), D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    image = Draw();
    EXPECT_EQ(d3d9test::Hex(image.At(48, 12)), "FF00FF00");
    EXPECT_EQ(d3d9test::Hex(image.At(8, 40)), "FF000000");
}

// Pick costs a few steps while Heavy is 0 and about three quarters of a pass's step budget
// once it is set: the two states of the pass then no longer both fit in one application.
const char* kHeavySource =
    "float Heavy = 0;\n"
    "float F0(float x) { return x; }\n"
    "float F1(float x) { return F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x)+F0(x); }\n"
    "float F2(float x) { return F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x)+F1(x); }\n"
    "float F3(float x) { return F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x)+F2(x); }\n"
    "float F4(float x) { return F3(x)+F3(x)+F3(x)+F3(x)+F3(x)+F3(x)+F3(x)+F3(x)+F3(x)+F3(x); }\n"
    "float Pick(float h, float v) { if (h > 0) return F4(1); return v; }\n"
    "technique T { pass P { AlphaRef = Pick(Heavy, 5); StencilRef = Pick(Heavy, 6); } }\n";

using EffectStepBudgetTest = d3d9test::DeviceTest;

TEST_F(EffectStepBudgetTest, TheStatesOfAPassShareOneBudgetRenewedAtEachApplication)
{
    const std::string source = kHeavySource;
    ComPtr<ID3DXEffect> effect;
    ASSERT_EQ(D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                               effect.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ASSERT_EQ(effect->SetTechnique("T"), D3D_OK);
    auto applied = [&] {
        UINT passes = 0;
        EXPECT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
        EXPECT_EQ(effect->BeginPass(0), D3D_OK);
        DWORD alpha = 0, stencil = 0;
        device->GetRenderState(D3DRS_ALPHAREF, &alpha);
        device->GetRenderState(D3DRS_STENCILREF, &stencil);
        effect->EndPass();
        effect->End();
        return std::pair<DWORD, DWORD>(alpha, stencil);
    };
    EXPECT_EQ(applied(), (std::pair<DWORD, DWORD>(5, 6)));
    ASSERT_EQ(effect->SetFloat("Heavy", 1), D3D_OK);
    // The first state spends most of the budget; the second keeps its initial value.
    EXPECT_EQ(applied(), (std::pair<DWORD, DWORD>(10000, 6)));
    EXPECT_EQ(applied(), (std::pair<DWORD, DWORD>(10000, 6)));
    ASSERT_EQ(effect->SetFloat("Heavy", 0), D3D_OK);
    EXPECT_EQ(applied(), (std::pair<DWORD, DWORD>(5, 6)));
}

} // namespace
