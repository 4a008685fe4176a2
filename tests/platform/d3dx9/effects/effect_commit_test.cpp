// Values set on an effect while a pass is active reach the device at CommitChanges: a state
// bound to a parameter is applied again, and a matrix set after the values were packed and
// uploaded once is packed and uploaded afresh.
#include <gtest/gtest.h>

#include <string>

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

} // namespace
