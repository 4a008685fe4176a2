// Every texture-stage operation and every argument selector of the fixed-function stages.
// The operation under test runs in stage 1, after stage 0 has put its own texture into the
// current colour, so CURRENT, DIFFUSE and TEXTURE all differ. Expected colours are worked per
// channel from each operation's definition on values in [0, 1], clamped at the stage's end.
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kCurrent = 0x20C02040; // stage 0's texture, selected into CURRENT
constexpr D3DCOLOR kTexel = 0xC0E04020;   // stage 1's texture
constexpr D3DCOLOR kDiffuse = 0x60E060A0;
constexpr D3DCOLOR kSpecular = 0x30103050;
constexpr D3DCOLOR kFactor = 0x40A0C060;
constexpr D3DCOLOR kConstant = 0x9070B010;

struct SpecularVertex { // XYZRHW | DIFFUSE | SPECULAR | TEX1
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
    float u, v;
};
constexpr DWORD kSpecularFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

class TextureStageOpTableTest : public FlatDeviceTest {
protected:
    void SetUp() override
    {
        FlatDeviceTest::SetUp();
        current = MakeTexture(device.Get(), 2, 2, std::vector<std::uint32_t>(4, kCurrent));
        texel = MakeTexture(device.Get(), 2, 2, std::vector<std::uint32_t>(4, kTexel));
        device->SetTexture(0, current.Get());
        device->SetTexture(1, texel.Get());
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor);
        device->SetTextureStageState(1, D3DTSS_CONSTANT, kConstant);
    }

    // Draws the whole target with kDiffuse and kSpecular vertex colours and reads the middle.
    std::uint32_t DrawAndRead()
    {
        const float r = float(kWidth) - 0.5f, b = float(kHeight) - 0.5f;
        const SpecularVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, kDiffuse, kSpecular, 0, 0},
                                        {r, -0.5f, 0.5f, 1, kDiffuse, kSpecular, 1, 0},
                                        {-0.5f, b, 0.5f, 1, kDiffuse, kSpecular, 0, 1},
                                        {r, b, 0.5f, 1, kDiffuse, kSpecular, 1, 1}};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetFVF(kSpecularFvf);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SpecularVertex)), D3D_OK);
        return ReadBack().At(32, 24);
    }

    ComPtr<IDirect3DTexture9> current, texel;
};

TEST_F(TextureStageOpTableTest, EveryOperationOnTextureDiffuseAndCurrent)
{
    struct Case {
        DWORD op;
        std::uint32_t expected;
    };
    // Arguments: arg1 TEXTURE, arg2 DIFFUSE, arg0 CURRENT; alpha runs the same operation on
    // the alphas, except for the four colour-only operations (alpha selects the texture's).
    const Case cases[] = {
        {D3DTOP_DISABLE, kCurrent}, // ends the cascade: stage 0's result stands
        {D3DTOP_SELECTARG1, kTexel},
        {D3DTOP_SELECTARG2, kDiffuse},
        {D3DTOP_MODULATE, 0x48C51814},
        {D3DTOP_MODULATE2X, 0x91FF3028},
        {D3DTOP_MODULATE4X, 0xFFFF6050},
        {D3DTOP_ADD, 0xFFFFA0C0},
        {D3DTOP_ADDSIGNED, 0xA1FF2141},   // arg1 + arg2 - 0.5
        {D3DTOP_ADDSIGNED2X, 0xFFFF4181}, // (arg1 + arg2 - 0.5) x 2
        {D3DTOP_SUBTRACT, 0x60000000},    // arg1 - arg2, clamped at zero
        {D3DTOP_ADDSMOOTH, 0xD8FB88AC},   // arg1 + arg2 - arg1 x arg2
        {D3DTOP_BLENDDIFFUSEALPHA, 0x84E05470},
        {D3DTOP_BLENDTEXTUREALPHA, 0xA8E04840},
        {D3DTOP_BLENDFACTORALPHA, 0x78E05880},
        {D3DTOP_BLENDTEXTUREALPHAPM, 0xD8FF5848}, // arg1 + arg2 x (1 - texture alpha)
        {D3DTOP_BLENDCURRENTALPHA, 0x6CE05C90},
        {D3DTOP_MODULATEALPHA_ADDCOLOR, 0xC0FF8898},    // arg1 + arg1.a x arg2
        {D3DTOP_MODULATECOLOR_ADDALPHA, 0xC0FFD8D4},    // arg1 x arg2 + arg1.a
        {D3DTOP_MODULATEINVALPHA_ADDCOLOR, 0xC0FF5848}, // (1 - arg1.a) x arg2 + arg1
        {D3DTOP_MODULATEINVCOLOR_ADDALPHA, 0xC0DBFFFF}, // (1 - arg1) x arg2 + arg1.a
        // 4 x the signed dot product of the colours, into all four channels: alpha too,
        // whatever the alpha operation says.
        {D3DTOP_DOTPRODUCT3, 0x81818181},
        {D3DTOP_MULTIPLYADD, 0x68FF3854}, // arg0 + arg1 x arg2
        {D3DTOP_LERP, 0x6CE05C80},        // arg0 x arg1 + (1 - arg0) x arg2
    };
    for (const Case& c : cases) {
        const bool colourOnly = c.op == D3DTOP_MODULATEALPHA_ADDCOLOR || c.op == D3DTOP_MODULATECOLOR_ADDALPHA ||
                                c.op == D3DTOP_MODULATEINVALPHA_ADDCOLOR || c.op == D3DTOP_MODULATEINVCOLOR_ADDALPHA ||
                                c.op == D3DTOP_DOTPRODUCT3;
        device->SetTextureStageState(1, D3DTSS_COLOROP, c.op);
        device->SetTextureStageState(1, D3DTSS_COLORARG0, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, colourOnly ? D3DTOP_SELECTARG1 : c.op);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG0, D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        const std::uint32_t got = DrawAndRead();
        EXPECT_TRUE(Near(got, c.expected, 2)) << "op " << c.op << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

TEST_F(TextureStageOpTableTest, EveryArgumentSelectorAndModifier)
{
    struct Case {
        const char* name;
        DWORD colourArg, alphaArg;
        bool stage0ToTemp; // stage 0 writes TEMP, leaving CURRENT the diffuse colour
        std::uint32_t expected;
    };
    const DWORD T = D3DTA_TEXTURE, inv = D3DTA_COMPLEMENT, rep = D3DTA_ALPHAREPLICATE;
    const Case cases[] = {
        {"diffuse", D3DTA_DIFFUSE, D3DTA_DIFFUSE, false, kDiffuse},
        {"current", D3DTA_CURRENT, D3DTA_CURRENT, false, kCurrent},
        {"texture", T, T, false, kTexel},
        {"texture factor", D3DTA_TFACTOR, D3DTA_TFACTOR, false, kFactor},
        {"specular", D3DTA_SPECULAR, D3DTA_SPECULAR, false, kSpecular},
        {"stage constant", D3DTA_CONSTANT, D3DTA_CONSTANT, false, kConstant},
        {"temp written by stage 0", D3DTA_TEMP, D3DTA_TEMP, true, kCurrent},
        {"current untouched when stage 0 writes temp", D3DTA_CURRENT, D3DTA_CURRENT, true, kDiffuse},
        {"complement", T | inv, T | inv, false, 0x3F1FBFDF},
        {"alpha replicate", T | rep, T, false, 0xC0C0C0C0},
        {"complement of the replicated alpha", T | inv | rep, T | inv, false, 0x3F3F3F3F},
    };
    for (const Case& c : cases) {
        device->SetTextureStageState(0, D3DTSS_RESULTARG, c.stage0ToTemp ? D3DTA_TEMP : D3DTA_CURRENT);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, c.colourArg);
        device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_ALPHAARG1, c.alphaArg);
        const std::uint32_t got = DrawAndRead();
        EXPECT_TRUE(Near(got, c.expected, 1)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

} // namespace
} // namespace d3d9test
