// Drawing: winding and culling, orientation in render targets, the half-pixel rule, FVF
// streams, buffers and indices.
#include <cstring>
#include <vector>

#include "platform/d3d9/device.h"
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

// Runs on both clip paths: glClipControl (false) and the GL 3.3 fallback (true).
class DrawTest : public ClipPathTest {
protected:
    void SetUp() override
    {
        ClipPathTest::SetUp();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->SetFVF(kScreenFvf);
    }

    HRESULT DrawScreen(D3DPRIMITIVETYPE type, UINT count, const ScreenVertex* v)
    {
        return device->DrawPrimitiveUP(type, count, v, sizeof(ScreenVertex));
    }
};

// Clockwise on the screen (y down): top-left, top-right, bottom-left.
const ScreenVertex kClockwise[3] = {
    {8, 8, 0.5f, 1, 0xFFFF0000}, {56, 8, 0.5f, 1, 0xFFFF0000}, {8, 40, 0.5f, 1, 0xFFFF0000}};
const ScreenVertex kCounterClockwise[3] = {
    {8, 8, 0.5f, 1, 0xFF00FF00}, {8, 40, 0.5f, 1, 0xFF00FF00}, {56, 8, 0.5f, 1, 0xFF00FF00}};

TEST_P(DrawTest, CullModesFollowDirect3DWinding)
{
    struct Case {
        DWORD cull;
        const ScreenVertex* triangle;
        bool drawn;
    };
    const Case cases[] = {
        {D3DCULL_NONE, kClockwise, true},  {D3DCULL_NONE, kCounterClockwise, true},
        {D3DCULL_CCW, kClockwise, true},   {D3DCULL_CCW, kCounterClockwise, false},
        {D3DCULL_CW, kClockwise, false},   {D3DCULL_CW, kCounterClockwise, true},
    };
    for (const Case& c : cases) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        ASSERT_EQ(DrawScreen(D3DPT_TRIANGLELIST, 1, c.triangle), D3D_OK);
        d3d9gl::Image image = ReadBack();
        std::uint32_t inside = image.At(16, 14);
        EXPECT_EQ(inside != 0xFF000000, c.drawn) << "cull " << c.cull << " pixel " << Hex(inside);
        EXPECT_EQ(Hex(image.At(50, 38)), "FF000000"); // outside the triangle either way
        // The triangle's right angle is at the top-left: the top row of the image holds it.
        if (c.drawn) {
            EXPECT_NE(image.At(50, 9), 0xFF000000u);
        }
    }
}

TEST_P(DrawTest, ScreenVerticesCoverPixelsAsDirect3D9Does)
{
    struct Probe {
        UINT x, y;
        bool covered;
    };
    struct Case {
        float left, top, right, bottom;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        // From 0.25 to 32.25: the pixels whose centres (integers) lie inside.
        {0.25f, 0.25f, 32.25f, 16.25f,
         {{0, 5, false}, {1, 5, true}, {32, 5, true}, {33, 5, false},
          {5, 0, false}, {5, 1, true}, {5, 16, true}, {5, 17, false}}},
        // Centres on an edge belong to the triangle right of or below it: (8, 8) to (24, 16)
        // covers columns 8-23 and rows 8-15, so rectangles sharing an edge cover it once.
        {8, 8, 24, 16,
         {{7, 12, false}, {8, 12, true}, {23, 12, true}, {24, 12, false}, {16, 7, false}, {16, 8, true},
          {16, 15, true}, {16, 16, false}, {8, 8, true}, {23, 15, true}, {24, 16, false}}},
    };
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (const Case& c : cases) {
        const ScreenVertex quad[4] = {{c.left, c.top, 0, 1, 0xFFFFFFFF},
                                      {c.right, c.top, 0, 1, 0xFFFFFFFF},
                                      {c.left, c.bottom, 0, 1, 0xFFFFFFFF},
                                      {c.right, c.bottom, 0, 1, 0xFFFFFFFF}};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(DrawScreen(D3DPT_TRIANGLESTRIP, 2, quad), D3D_OK);
        d3d9gl::Image image = ReadBack();
        for (const Probe& p : c.probes)
            EXPECT_EQ(image.At(p.x, p.y) == 0xFFFFFFFF, p.covered)
                << "rectangle from " << c.left << " pixel " << p.x << "," << p.y << " " << Hex(image.At(p.x, p.y));
    }
}

INSTANTIATE_TEST_SUITE_P(ClipPaths, DrawTest, ::testing::Values(false, true), ClipPathName);

} // namespace
} // namespace d3d9test
