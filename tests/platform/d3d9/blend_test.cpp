// Blending and colour-write masks: each factor pair and operation against a known destination.
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kDest = 0x80204060;
constexpr D3DCOLOR kSource = 0x40C08020;

class BlendTest : public ClipPathTest {
protected:
    // Clears to kDest, draws an untextured quad of kSource over it and reads the middle.
    std::uint32_t DrawOverDestination()
    {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kDest, 1.0f, 0);
        EXPECT_EQ(DrawQuad(device.Get(), FullScreenQuad(kSource)), D3D_OK);
        return ReadBack().At(32, 24);
    }
};

TEST_P(BlendTest, FactorsAndOperations)
{
    struct Case {
        DWORD enable, src, dest, op;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {FALSE, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, kSource}, // blending off ignores the factors
        {TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, kSource},
        {TRUE, D3DBLEND_ZERO, D3DBLEND_ONE, D3DBLENDOP_ADD, kDest},
        {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, 0x70485050},
        {TRUE, D3DBLEND_BOTHSRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x70485050},
        {TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD, 0x90506068},
        {TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x2018200C},
        {TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xC0E0C080}, // saturates
        {TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT, 0x40000040},
        {TRUE, D3DBLEND_ZERO, D3DBLEND_ZERO, D3DBLENDOP_MAX, 0x80C08060}, // MAX ignores the factors
        {TRUE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_MIN, 0x40204020},
        // Source x 1 + target x 0 only under ADD (and SUBTRACT) is the source alone.
        {TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_SUBTRACT, kSource},
        {TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_REVSUBTRACT, 0x00000000},
        {TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MAX, 0x80C08060},
        {TRUE, D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_MIN, 0x40204020},
    };
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, c.enable);
        device->SetRenderState(D3DRS_SRCBLEND, c.src);
        device->SetRenderState(D3DRS_DESTBLEND, c.dest);
        device->SetRenderState(D3DRS_BLENDOP, c.op);
        std::uint32_t got = DrawOverDestination();
        EXPECT_TRUE(Near(got, c.expected, 2)) << "src " << c.src << " dest " << c.dest << " op " << c.op << ": "
                                              << Hex(got) << " expected " << Hex(c.expected);
    }
}

TEST_P(BlendTest, ColorWriteEnableMasksDrawsButNotClear)
{
    struct Case {
        DWORD mask;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0xF, kSource}, {0x7, 0x80C08020}, {0x1, 0x80C04060}, {0x8, 0x40204060}, {0x0, kDest},
    };
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_COLORWRITEENABLE, c.mask);
        std::uint32_t got = DrawOverDestination(); // the Clear inside writes every channel
        EXPECT_EQ(Hex(got), Hex(c.expected)) << "mask " << c.mask;
    }
}

INSTANTIATE_TEST_SUITE_P(ClipPaths, BlendTest, ::testing::Values(false, true), ClipPathName);

} // namespace
} // namespace d3d9test
