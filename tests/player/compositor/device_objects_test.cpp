// The root layer's device objects: render targets at the largest multiple the device takes,
// the background picture drawn texel for texel, and a canvas without a picture.
#include <cmath>

#include <gtest/gtest.h>

#include "player/compositor/compositor_fixture.h"
#include "player/render/render_target_multiplier.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/zqi_doc_res_manager.h"

namespace {

using namespace compositortest;

// The callback stands in for the device: it takes a size only when the width is at most
// largestTaken, and it records every width asked for. With multiplier 3 and a limit of 2048, 3072
// (3 × 1024) is refused and 2048 is taken, so the answer is 2 after two tries.
TEST(RenderTargetSizes, TheLargestMultipleIsTriedFirstThenSmallerOnesUntilOneIsTaken)
{
    struct Case {
        UINT multiplier;
        UINT largestTaken;  // widths above are refused
        UINT expected;
        std::vector<UINT> tried;  // widths
    };
    // When even 1024 is refused, the answer is 0 after all three widths have been tried; a
    // multiplier of 0 asks for nothing at all.
    const Case cases[] = {
        {3, 4096, 3, {3072}},
        {3, 2048, 2, {3072, 2048}},
        {3, 1024, 1, {3072, 2048, 1024}},
        {3, 512, 0, {3072, 2048, 1024}},
        {0, 4096, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.largestTaken);
        std::vector<UINT> tried;
        const UINT k = CreateAtLargestMultiple(c.multiplier, 1024, 768, [&](UINT w, UINT h) {
            // Every size asked for keeps the 4:3 proportion of 1024 × 768, checked without
            // division as h × 4 == w × 3.
            EXPECT_EQ(h * 4, w * 3);
            tried.push_back(w);
            return w <= c.largestTaken;
        });
        EXPECT_EQ(k, c.expected);
        EXPECT_EQ(tried, c.tried);
    }
}

using DeviceObjects = CompositorTest;

// The fixture's back buffer is 64 × 48, so the chain is expected at k × 64 by k × 48, with both
// slots and the spare made.
TEST_F(DeviceObjects, RenderTargetsAreMadeAtTheMultiplierOfTheBackBuffer)
{
    DS_2D_Light light;
    light.SetDefaultRenderStates();
    const UINT k = RenderTargetMultiplier(device.Get());
    ASSERT_GE(k, 1u);
    EXPECT_EQ(light.chain.Width(), k * 64);
    EXPECT_EQ(light.chain.Height(), k * 48);
    EXPECT_NE(light.chain.Slot(0), nullptr);
    EXPECT_NE(light.chain.Slot(1), nullptr);
    EXPECT_NE(light.chain.Spare(), nullptr);
}

// Under a one-to-one fit, each back-buffer pixel centre should fall on a texel centre. Point
// filtering must then return every texel exactly, and linear filtering must come within 1 per
// channel.
TEST_F(DeviceObjects, ThePictureIsDrawnTexelForTexelThroughAOneToOneFit)
{
    // Neighbouring texels differ strongly, so any shift or blend of them shows.
    ComPtr<IDirect3DTexture9> pattern = SolidTexture(64, 48, 0);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pattern->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Each channel is a different mix of x and y, masked to a byte: texel(1, 0) is 0xFF250500 and
    // its right neighbour texel(2, 0) is 0xFF4A0A00.
    auto texel = [](UINT x, UINT y) {
        return D3DCOLOR(0xFF000000 | ((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 71) & 0xFF) << 8 |
                        ((x * y * 13) & 0xFF));
    };
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x)
            reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = texel(x, y);
    pattern->UnlockRect(0);
    // The picture is set before the loop, so each light prepared below is prepared with this
    // pattern.
    picture = pattern;

    for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter);
        DS_2D_Light light;
        Prepare(light);
        // The filter is set between Prepare and the draw, so the draw samples with the filter
        // under test.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        device->BeginScene();
        light.DrawBackground(0);
        device->EndScene();
        const d3d9gl::Image image = ReadBack();
        int wrong = 0;
        for (UINT y = 0; y < 48; ++y)
            for (UINT x = 0; x < 64; ++x)
                if (!d3d9test::Near(image.At(x, y), texel(x, y), filter == D3DTEXF_POINT ? 0 : 1)) {
                    // Only the first four wrong pixels are reported in detail; wrong still counts
                    // all of them for the check below.
                    if (wrong++ < 4)
                        ADD_FAILURE() << x << "," << y << ": " << d3d9test::Hex(image.At(x, y)) << " for "
                                      << d3d9test::Hex(texel(x, y));
                }
        EXPECT_EQ(wrong, 0);
    }
}

// Each case puts a zero into the fit: without a picture the canvas width is 0, and with an empty
// viewport the target width is 0. The scales, corners and view matrix must stay finite either way.
TEST_F(DeviceObjects, WithoutAPictureOrViewportTheCanvasHoldsNoInfinityOrNaN)
{
    struct Case {
        const char* what;
        bool picture;
        float viewportWidth;
    };
    const Case cases[] = {{"no picture", false, 64.0f}, {"an empty viewport", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DS_2D_Light light;
        light.InitDeviceObjects();  // no document: the link resolves to nothing
        if (c.picture) Prepare(light);
        QuadGeometry rect;
        // Corners 0 and 2 take y 48 and corners 2 and 3 take the given width, so the rectangle
        // runs from the origin to (viewportWidth, 48).
        rect.corners[0].y = rect.corners[2].y = 48.0f;
        rect.corners[2].x = rect.corners[3].x = c.viewportWidth;
        light.UpdateViewport(rect);
        const DocCanvas& canvas = GetCurrentDocCanvas();
        EXPECT_TRUE(std::isfinite(canvas.scaleX) && std::isfinite(canvas.scaleY));
        for (const QuadCorner& corner : canvas.quad.corners)
            EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y));
        EXPECT_TRUE(std::isfinite(context.view._11) && std::isfinite(context.view._22));
        if (!c.picture) {
            EXPECT_EQ(canvas.width, 0);
            device->BeginScene();
            // Clearing to white first means the black expected below can only come from
            // DrawBackground.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
            light.DrawBackground(0);
            device->EndScene();
            EXPECT_EQ(ReadBack().At(32, 24), 0xFF000000u) << "cleared to black, nothing drawn";
        }
    }
}

TEST_F(DeviceObjects, AChangedLinkLoadsItsPictureFitsTheCameraFrameAndFillsTheCanvas)
{
    DS_DocResManager document;
    SetThreadDocResManager(&document);
    // The key's path and id are the ones given to backgroundLink below, so the change finds this
    // entry.
    LinkTextureSet& set = document.Tables().linkTextures[FileLinkKey{u"pics\\wide.png", 3}];
    set.frames.push_back(SolidTexture(4, 4, 0xFF00FF00));
    set.frameTimes.push_back(0.0f);
    set.width = 100;
    set.height = 50;
    // 0.5 is the height over the width, 50 / 100.
    set.aspect = 0.5f;

    DS_2D_Light light;
    light.InitDeviceObjects();
    QuadGeometry screen;
    screen.SetToBackBuffer();
    light.UpdateViewport(screen);
    light.backgroundLink.path = u"pics\\wide.png";
    light.backgroundLink.id = 3;
    // The notification makes the light resolve the new path and id against the document's table;
    // the checks below read what that set.
    light.backgroundLink.NotifyChanged(nullptr);

    EXPECT_EQ(light.GetPictureWidth(), 100u);
    EXPECT_EQ(light.GetPictureHeight(), 50u);
    EXPECT_EQ(light.backgroundQuad.texture.Get(), set.frames[0].Get());
    // The camera frame keeps the picture's 2:1 proportion.
    EXPECT_EQ(light.camera.frameWidth.value, 80u);
    EXPECT_EQ(light.camera.frameHeight.value, 40u);
    const DocCanvas& canvas = document.Canvas();
    EXPECT_EQ(canvas.width, 100);
    EXPECT_EQ(canvas.height, 50);
    EXPECT_FLOAT_EQ(canvas.scaleX, 1.0f);
    // 100 x 50 fitted into 64 x 48: full width, 32 rows high, centred.
    EXPECT_FLOAT_EQ(canvas.quad.corners[1].y, 8.0f);
    // The scale is 64 / 100 = 0.64, so 50 rows become 32, leaving (48 − 32) / 2 = 8 above and
    // below: corner 1 (top) sits at 8, corner 0 (bottom) at 40, and corner 3 reaches the full
    // width of 64.
    EXPECT_FLOAT_EQ(canvas.quad.corners[0].y, 40.0f);
    EXPECT_FLOAT_EQ(canvas.quad.corners[3].x, 64.0f);

    // The fit mode goes to the camera and the canvas is filled again.
    light.SetFitMode(2);
    EXPECT_EQ(light.fitMode, 2);
    // SetFitMode is expected to reach both the light and the shared render context.
    EXPECT_EQ(context.fitMode, 2);
    // The manager lives on this test's stack, so it is unset before the test returns.
    SetThreadDocResManager(nullptr);
}

}  // namespace
