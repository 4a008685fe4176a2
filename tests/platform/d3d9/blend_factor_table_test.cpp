// Every blend factor, as source factor, as destination factor and as an alpha factor of
// separate alpha blending. Expected colours are worked per channel from the factor's meaning
// (out = source x source factor + destination x destination factor, each clamped to 255),
// with a destination alpha near one so that SRCALPHASAT differs from SRCALPHA.
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kSource = 0x40C08020;
constexpr D3DCOLOR kDest = 0xE0204060;
constexpr D3DCOLOR kBlendFactor = 0x80A06030;

struct FactorCase {
    DWORD src, dest;
    std::uint32_t expected; // 0xAARRGGBB
};

// Each factor once with the other side ZERO, so the result is one side times that factor.
const FactorCase kFactorCases[] = {
    // source x factor
    {D3DBLEND_ZERO, D3DBLEND_ZERO, 0x00000000},
    {D3DBLEND_ONE, D3DBLEND_ZERO, 0x40C08020},
    {D3DBLEND_SRCCOLOR, D3DBLEND_ZERO, 0x10914004},
    {D3DBLEND_INVSRCCOLOR, D3DBLEND_ZERO, 0x302F401C},
    {D3DBLEND_SRCALPHA, D3DBLEND_ZERO, 0x10302008},
    {D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO, 0x30906018},
    {D3DBLEND_DESTALPHA, D3DBLEND_ZERO, 0x38A9701C},
    {D3DBLEND_INVDESTALPHA, D3DBLEND_ZERO, 0x08171004},
    {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, 0x3818200C},
    {D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 0x08A86014},
    // min(source alpha, 1 - destination alpha) on colour, one on alpha
    {D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO, 0x40171004},
    {D3DBLEND_BLENDFACTOR, D3DBLEND_ZERO, 0x20783006},
    {D3DBLEND_INVBLENDFACTOR, D3DBLEND_ZERO, 0x2048501A},
    // destination x factor
    {D3DBLEND_ZERO, D3DBLEND_ONE, 0xE0204060},
    {D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0x3818200C},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR, 0xA8082054},
    {D3DBLEND_ZERO, D3DBLEND_SRCALPHA, 0x38081018},
    {D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA, 0xA8183048},
    {D3DBLEND_ZERO, D3DBLEND_DESTALPHA, 0xC51C3854},
    {D3DBLEND_ZERO, D3DBLEND_INVDESTALPHA, 0x1B04080C},
    {D3DBLEND_ZERO, D3DBLEND_DESTCOLOR, 0xC5041024},
    {D3DBLEND_ZERO, D3DBLEND_INVDESTCOLOR, 0x1B1C303C},
    {D3DBLEND_ZERO, D3DBLEND_BLENDFACTOR, 0x70141812},
    {D3DBLEND_ZERO, D3DBLEND_INVBLENDFACTOR, 0x700C284E},
    // Both factors from the source one; the destination factor set is ignored.
    {D3DBLEND_BOTHSRCALPHA, D3DBLEND_ONE, 0xB8485050},    // src x As + dest x (1 - As)
    {D3DBLEND_BOTHINVSRCALPHA, D3DBLEND_ONE, 0x68987030}, // src x (1 - As) + dest x As
};

class BlendFactorTableTest : public FlatDeviceTest {
protected:
    void SetUp() override
    {
        FlatDeviceTest::SetUp();
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_BLENDFACTOR, kBlendFactor);
    }
    // Clears to kDest, draws an untextured quad of kSource over it and reads the middle.
    std::uint32_t DrawOverDestination()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest, 1.0f, 0);
        EXPECT_EQ(DrawQuad(device.Get(), FullScreenQuad(kSource)), D3D_OK);
        return ReadBack().At(32, 24);
    }
};

TEST_F(BlendFactorTableTest, EachFactorScalesItsSide)
{
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    for (const FactorCase& c : kFactorCases) {
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        const std::uint32_t got = DrawOverDestination();
        EXPECT_TRUE(Near(got, c.expected, 2)) << "src " << c.src << " dest " << c.dest << ": " << Hex(got)
                                              << " expected " << Hex(c.expected);
    }
}

// With separate alpha the alpha channel follows the alpha factors alone, and the colour
// channels keep the colour factors (here the plain source colour).
TEST_F(BlendFactorTableTest, EachFactorScalesItsSideAsAnAlphaFactor)
{
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    for (const FactorCase& c : kFactorCases) {
        device->SetRenderState(D3DRS_SRCBLENDALPHA, c.src);
        device->SetRenderState(D3DRS_DESTBLENDALPHA, c.dest);
        const std::uint32_t got = DrawOverDestination();
        const std::uint32_t expected = (c.expected & 0xFF000000u) | (kSource & 0x00FFFFFFu);
        EXPECT_TRUE(Near(got, expected, 2)) << "alpha src " << c.src << " dest " << c.dest << ": " << Hex(got)
                                            << " expected " << Hex(expected);
    }
}

// The alpha operation is separate too: colour adds while alpha takes the reverse difference.
TEST_F(BlendFactorTableTest, SeparateAlphaOperation)
{
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    device->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_BLENDOPALPHA, D3DBLENDOP_REVSUBTRACT);
    const std::uint32_t got = DrawOverDestination();
    EXPECT_TRUE(Near(got, 0xA0E0C080, 2)) << Hex(got); // alpha E0 - 40, colour saturating sums
    // Switched off, the alpha channel blends with the colour factors and operation again.
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    const std::uint32_t joint = DrawOverDestination();
    EXPECT_TRUE(Near(joint, 0xFFE0C080, 2)) << Hex(joint);
}

// A target without alpha reads destination alpha as one, whatever alpha the clear was given:
// the factors that read it give their full or empty side.
TEST_F(BlendFactorTableTest, ATargetWithoutAlphaReadsDestinationAlphaAsOne)
{
    const FactorCase cases[] = {
        {D3DBLEND_DESTALPHA, D3DBLEND_ZERO, kSource},
        {D3DBLEND_INVDESTALPHA, D3DBLEND_ZERO, 0x00000000},
        {D3DBLEND_ZERO, D3DBLEND_DESTALPHA, kDest},
        {D3DBLEND_ZERO, D3DBLEND_INVDESTALPHA, 0x00000000},
        {D3DBLEND_SRCALPHASAT, D3DBLEND_ZERO, 0x00000000}, // min(source alpha, 1 - 1)
    };
    ComPtr<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                    target.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ComPtr<IDirect3DSurface9> level;
    ASSERT_EQ(target->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level.Get()), D3D_OK);
    device->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
    for (const FactorCase& c : cases) {
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest & 0x00FFFFFFu, 1.0f, 0);
        EXPECT_EQ(DrawQuad(device.Get(), FullScreenQuad(kSource)), D3D_OK);
        const std::uint32_t got = ReadTarget(target.Get()).At(32, 24);
        EXPECT_TRUE(Near(got, c.expected, 2, false))
            << "src " << c.src << " dest " << c.dest << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

} // namespace
} // namespace d3d9test
