// The render context: fitting the frame into the viewport, border bands, world
// transforms, the camera's fit and zoom, and mapping window points back into the scene.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mesh_read.h"
#include "player/render/render_context.h"
#include "player/render/vertex_formats.h"
#include "render_device_fixture.h"

namespace {

using rendertest::ReadVertices;

D3DXVECTOR3 Through(const D3DXMATRIX& m, float x, float y)
{
    D3DXVECTOR3 p(x, y, 0);
    D3DXVec3TransformCoord(&p, &p, &m);
    return p;
}

bool Finite(const D3DXMATRIX& m)
{
    // Walks the 16 floats from _11 onward as one contiguous array.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite((&m._11)[i])) return false;
    return true;
}

TextureRef Picture(UINT w, UINT h)
{
    TextureRef ref;
    ref.width = w;
    ref.height = h;
    // The aspect is height over width, so 200 x 100 gives 0.5; a zero width gives 1 instead of a
    // division by zero.
    ref.aspect = w ? float(h) / float(w) : 1.0f;
    return ref;
}

class RenderContextTest : public rendertest::RenderDeviceTest {
protected:
    // Builds the four border bands before each test, because a fresh context has no band buffers
    // and the band tests read their vertices back.
    void SetUp() override
    {
        // The base set-up comes first so the device exists before the band buffers are made.
        rendertest::RenderDeviceTest::SetUp();
        for (QuadNode& band : context.borderQuads) band.BuildColoredQuad({0, 0, 0, 0}, 0xFF000000);
    }

    RenderContext context;
};

TEST_F(RenderContextTest, StartsWithIdentityMatricesFitModeOneAndACamera)
{
    RenderContext fresh;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const D3DXMATRIX* m : {&fresh.projection, &fresh.view, &fresh.fitMatrix, &fresh.inverseView,
                                &fresh.sceneMatrix, &fresh.extraMatrix, &fresh.cameraMatrix, &fresh.parallaxMatrix}) {
        EXPECT_EQ(*m, identity);
    }
    EXPECT_EQ(fresh.fitMode, 1);
    EXPECT_FALSE(fresh.cameraMoving);
    ASSERT_TRUE(fresh.camera);
    EXPECT_EQ(fresh.camera->mode, 1);
    EXPECT_EQ(fresh.camera->mapScale, 1.0f);
    // The camera looks down +z from z = -1.
    EXPECT_EQ(Through(fresh.camera->view, 3, 4), D3DXVECTOR3(3, 4, 1));
    // A fresh context owns no band buffers until something builds them.
    for (const QuadNode& band : fresh.borderQuads) EXPECT_FALSE(band.vertices.buffer);
}

TEST_F(RenderContextTest, FitViewportTable)
{
    // An 800 x 600 frame in a 1600 x 900 viewport.
    struct Case {
        const char* what;
        RectF vp;
        int mode;
        D3DXVECTOR3 topLeft, bottomRight;  // frame (0, 0) and (800, 600) in target pixels
        float fitScaleX, fitScaleY;
        D3DXVECTOR3 fitTopLeft;  // frame (0, 0) through fitMatrix
    };
    // Trace of the first row: a 4:3 frame inside 16:9 scales by 900 / 600 = 1.5 to 1200 x 900,
    // centred at (1600 - 1200) / 2 = 200, so (0, 0) goes to (200, 0) and (800, 600) to (1400,
    // 900). Fill scales by 1600 / 800 = 2 to 1600 x 1200, and half the 300 extra rows are cut
    // above. In the tall viewport, inside scales by 0.75 to 600 x 450 at y = 375, and fill scales
    // by 2 to 1600 x 1200 at x = -500.
    const Case cases[] = {
        {"inside, bars left and right", {0, 0, 1600, 900}, 1, {200, 0, 0}, {1400, 900, 0}, 800.0f / 1200 * 1400, 600,
         {200, 0, 0}},
        {"fill, top and bottom cut", {0, 0, 1600, 900}, 2, {0, -150, 0}, {1600, 1050, 0}, 800, 600.0f / 1200 * 1050,
         {0, -150, 0}},
        {"stretch", {0, 0, 1600, 900}, 0, {0, 0, 0}, {1600, 900, 0}, 800, 600, {0, 0, 0}},
        {"own target stretches too", {0, 0, 1600, 900}, 3, {0, 0, 0}, {1600, 900, 0}, 800, 600, {0, 0, 0}},
        {"inside, viewport at (10, 20)", {10, 20, 1600, 900}, 1, {210, 20, 0}, {1410, 920, 0}, 800.0f / 1200 * 1400,
         600, {190, -20, 0}},
        // A tall viewport takes the other branch of both fits.
        {"inside, bars above and below", {0, 0, 600, 1200}, 1, {0, 375, 0}, {600, 825, 0}, 800, 600.0f / 450 * 825,
         {0, 375, 0}},
        {"fill, sides cut", {0, 0, 600, 1200}, 2, {-500, 0, 0}, {1100, 1200, 0}, 800.0f / 1600 * 1100, 600,
         {-500, 0, 0}},
    };
    // In the offset-viewport row, view adds the viewport origin (210, 20) while fitMatrix places
    // (0, 0) at the fit offset less that origin, (200 - 10, 0 - 20).
    for (const Case& c : cases) {
        context.FitViewport(c.vp, {0, 0, 800, 600}, c.mode);
        EXPECT_EQ(context.fitMode, c.mode) << c.what;
        EXPECT_EQ(context.frameWidth, 800.0f) << c.what;
        EXPECT_EQ(context.viewportHeight, c.vp.h) << c.what;
        const D3DXVECTOR3 tl = Through(context.view, 0, 0), br = Through(context.view, 800, 600);
        EXPECT_NEAR(tl.x, c.topLeft.x, 1e-3) << c.what;
        EXPECT_NEAR(tl.y, c.topLeft.y, 1e-3) << c.what;
        EXPECT_NEAR(br.x, c.bottomRight.x, 1e-3) << c.what;
        EXPECT_NEAR(br.y, c.bottomRight.y, 1e-3) << c.what;
        EXPECT_NEAR(context.fitScaleX, c.fitScaleX, 1e-3) << c.what;
        EXPECT_NEAR(context.fitScaleY, c.fitScaleY, 1e-3) << c.what;
        const D3DXVECTOR3 fit = Through(context.fitMatrix, 0, 0);
        EXPECT_NEAR(fit.x, c.fitTopLeft.x, 1e-3) << c.what;
        EXPECT_NEAR(fit.y, c.fitTopLeft.y, 1e-3) << c.what;
        // Target pixels map back to the frame.
        const D3DXVECTOR3 back = Through(context.inverseView, br.x, br.y);
        EXPECT_NEAR(back.x, 800, 1e-2) << c.what;
        EXPECT_NEAR(back.y, 600, 1e-2) << c.what;
    }
    // The stretch is the plain scaling (2, 1.5, 1).
    context.FitViewport({0, 0, 1600, 900}, {0, 0, 800, 600}, 7);
    D3DXMATRIX stretch;
    D3DXMatrixScaling(&stretch, 2, 1.5f, 1);
    EXPECT_EQ(context.view, stretch);
}

TEST_F(RenderContextTest, ProjectionCoversTheCurrentRenderTargetNotTheViewport)
{
    // The viewport given here is larger than the back buffer, yet only the 64 x 48 target shows in
    // the projection.
    context.FitViewport({0, 0, 1600, 900}, {0, 0, 800, 600}, 1);
    // The 64 x 48 back buffer: its corners are the corners of clip space, y down.
    const D3DXVECTOR3 tl = Through(context.projection, 0, 0), br = Through(context.projection, 64, 48);
    EXPECT_NEAR(tl.x, -1, 1e-6);
    EXPECT_NEAR(tl.y, 1, 1e-6);
    EXPECT_NEAR(br.x, 1, 1e-6);
    EXPECT_NEAR(br.y, -1, 1e-6);
}

TEST_F(RenderContextTest, EmptyFrameOrViewportFitsToNothingWithoutNaN)
{
    // The rows are an empty frame, a frame without height, an empty viewport and a viewport
    // without height, each tried in all three fit modes.
    const RectF frames[] = {{0, 0, 0, 0}, {0, 0, 800, 0}, {0, 0, 800, 600}, {0, 0, 800, 600}};
    const RectF viewports[] = {{0, 0, 1600, 900}, {0, 0, 1600, 900}, {0, 0, 0, 0}, {0, 0, 1600, 0}};
    for (int i = 0; i < 4; ++i) {
        for (int mode : {1, 2, 0}) {
            context.FitViewport(viewports[i], frames[i], mode);
            EXPECT_TRUE(Finite(context.view)) << i << " mode " << mode;
            EXPECT_TRUE(Finite(context.inverseView)) << i << " mode " << mode;
            EXPECT_TRUE(Finite(context.fitMatrix)) << i << " mode " << mode;
            EXPECT_EQ(context.fitScaleX, 0.0f) << i;
            EXPECT_EQ(context.fitScaleY, 0.0f) << i;
            // Every frame point collapses: nothing drawn covers an area.
            EXPECT_EQ(Through(context.view, 0, 0), Through(context.view, 800, 600)) << i;
        }
    }
}

TEST_F(RenderContextTest, BorderBandsReachAThousandUnitsPastEveryEdge)
{
    // In frame units for the 800 x 600 frame: the top band spans x from -1000 to 1800 and y from
    // -1000 to 0, and the other three bands mirror it around the frame. These numbers do not
    // change with the fit mode.
    const float xy[4][4][2] = {
        {{1800, -1000}, {1800, 0}, {-1000, -1000}, {-1000, 0}},      // top
        {{-1000, -1000}, {0, -1000}, {-1000, 1600}, {0, 1600}},      // left
        {{-1000, 1600}, {-1000, 600}, {1800, 1600}, {1800, 600}},    // bottom
        {{1800, 1600}, {800, 1600}, {1800, -1000}, {800, -1000}},    // right
    };
    for (int mode : {1, 2, 0}) {
        context.FitViewport({0, 0, 1600, 900}, {0, 0, 800, 600}, mode);
        for (int q = 0; q < 4; ++q) {
            const std::vector<ColoredVertex> v = ReadVertices<ColoredVertex>(context.borderQuads[q].vertices);
            ASSERT_EQ(v.size(), 4u);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(v[i].x, xy[q][i][0]) << "band " << q << " corner " << i << " mode " << mode;
                EXPECT_EQ(v[i].y, xy[q][i][1]) << "band " << q << " corner " << i << " mode " << mode;
                EXPECT_EQ(v[i].z, 0.0f);
                EXPECT_EQ(v[i].colour, 0xFF000000u);
            }
        }
    }
}

TEST_F(RenderContextTest, BorderBandsBlackenTheBarsBesideTheFittedFrame)
{
    // A 32 x 32 frame in the 64 x 48 back buffer: a 48-pixel square from x = 8 to 56.
    context.FitViewport({0, 0, 64, 48}, {0, 0, 32, 32}, 1);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
    context.DrawBorderQuads();
    d3d9gl::Image image = ReadBack();
    struct Case {
        UINT x, y;
        D3DCOLOR colour;
    };
    // Columns 0, 6, 58 and 63 fall in the side bars and turn black; columns 10 and 54, and rows 1
    // and 46 at the centre, lie inside the frame and keep the white clear.
    const Case cases[] = {{0, 24, 0xFF000000},  {6, 24, 0xFF000000},  {10, 24, 0xFFFFFFFF}, {32, 1, 0xFFFFFFFF},
                          {32, 46, 0xFFFFFFFF}, {54, 24, 0xFFFFFFFF}, {58, 24, 0xFF000000}, {63, 47, 0xFF000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(d3d9test::Hex(image.At(c.x, c.y)), d3d9test::Hex(c.colour)) << c.x << "," << c.y;
    }
    // Drawing the bands leaves stage 0 taking colour and alpha from the texture.
    DWORD arg = 0;
    device->GetTextureStageState(0, D3DTSS_COLORARG1, &arg);
    EXPECT_EQ(arg, DWORD(D3DTA_TEXTURE));
    device->GetTextureStageState(0, D3DTSS_ALPHAARG1, &arg);
    EXPECT_EQ(arg, DWORD(D3DTA_TEXTURE));

    context.ReleaseBorderQuads();
    for (const QuadNode& band : context.borderQuads) EXPECT_FALSE(band.vertices.buffer);
    // With the buffers released, the draw has nothing to do and must still return.
    context.DrawBorderQuads();  // nothing left to draw
}

TEST_F(RenderContextTest, WorldTransformOrder)
{
    D3DXMATRIX M, camera, parallax, scene;
    D3DXMatrixScaling(&M, 2, 2, 1);
    D3DXMatrixTranslation(&camera, 10, 0, 0);
    D3DXMatrixScaling(&parallax, 3, 3, 1);
    D3DXMatrixTranslation(&scene, 0, 5, 0);
    context.cameraMatrix = camera;
    context.parallaxMatrix = parallax;
    context.sceneMatrix = scene;
    struct Case {
        int fitMode;
        bool moving;
        D3DXVECTOR3 at;  // (1, 1, 0) through the world
    };
    // M doubles (1, 1) to (2, 2). The scene translation then adds 5 to y, giving (2, 7). A moving
    // camera instead adds 10 to x, giving (12, 2), and the parallax triples that to (36, 6). Mode
    // 3 keeps (2, 2) whether or not the camera moves.
    const Case cases[] = {
        {1, false, {2, 7, 0}},   // M, then the scene matrix
        {1, true, {36, 6, 0}},   // M, then the camera, then the parallax
        {3, true, {2, 2, 0}},    // own target: M as given
        {3, false, {2, 2, 0}},
    };
    for (const Case& c : cases) {
        context.fitMode = c.fitMode;
        context.cameraMoving = c.moving;
        context.SetWorldTransform(M);
        D3DXMATRIX world;
        ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &world), D3D_OK);
        EXPECT_EQ(Through(world, 1, 1), c.at) << c.fitMode << " " << c.moving;

        D3DXMATRIX wvp;
        // The call returns its out pointer and composes world, view and projection in row-vector
        // order.
        EXPECT_EQ(context.GetWorldViewProj(&wvp, M), &wvp);
        EXPECT_EQ(wvp, world * context.view * context.projection);
    }
}

TEST_F(RenderContextTest, CameraFitsThePictureAndDerivesItsZoom)
{
    // A 200 x 100 picture in a 400 x 400 viewport kept at its own size: (0, 100)-(400, 300).
    struct Case {
        int mode;
        float zoomX, zoomY;
    };
    // Zoom by mode: 1 and 5 none, 2 doubles both axes, and 0 and 3 double only y. For a zoom of 2
    // the y offset is (1 - 2) * 0.5 * 100 / 2 = -25, which keeps the centre fixed.
    const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {0, 1, 2}, {3, 1, 2}, {5, 1, 1}};
    for (const Case& c : cases) {
        RenderCamera& cam = *context.camera;
        // Kept at its aspect, the picture becomes 400 x 200, centred at y = (400 - 200) / 2 = 100.
        cam.FitView(400, 400, Picture(200, 100), c.mode, true);
        EXPECT_EQ(cam.mode, c.mode);
        EXPECT_EQ(cam.pictureWidthPx, 200u);
        EXPECT_EQ(cam.fitLeft, 0);
        EXPECT_EQ(cam.fitTop, 100);
        EXPECT_EQ(cam.fitRight, 400);
        EXPECT_EQ(cam.fitBottom, 300);
        EXPECT_EQ(cam.unitsPerPixel, 0.5f);
        EXPECT_EQ(cam.pixelsPerUnitX, 1.0f);
        EXPECT_EQ(cam.pixelsPerUnitY, 2.0f);
        // The picture's pixels land on the fitted rectangle.
        EXPECT_EQ(Through(cam.pictureMatrix, 0, 0), D3DXVECTOR3(0, 100, 0));
        EXPECT_EQ(Through(cam.pictureMatrix, 200, 100), D3DXVECTOR3(400, 300, 0));
        EXPECT_EQ(cam.invZoomX, 1.0f / c.zoomX) << c.mode;
        EXPECT_EQ(cam.invZoomY, 1.0f / c.zoomY) << c.mode;
        EXPECT_EQ(cam.zoomOffsetX, (1 - c.zoomX) * 0.5f * 200 / c.zoomX) << c.mode;
        EXPECT_EQ(cam.zoomOffsetY, (1 - c.zoomY) * 0.5f * 100 / c.zoomY) << c.mode;
        // Zoomed about the picture's centre: the centre stays.
        const D3DXVECTOR3 centre = Through(cam.zoomMatrix, 100, 50);
        EXPECT_FLOAT_EQ(centre.x, 100) << c.mode;
        EXPECT_FLOAT_EQ(centre.y, 50) << c.mode;
    }
    D3DXMATRIX projection;
    ASSERT_EQ(device->GetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    // The fit also loads its projection into the device, and that projection maps the 400-wide
    // area's right edge to clip x = 1.
    EXPECT_EQ(projection, context.camera->projection);
    EXPECT_NEAR(Through(projection, 400, 400).x, 1, 1e-6);
}

TEST_F(RenderContextTest, CameraFitOntoTheBackBufferKeepsTheLayoutRectangle)
{
    RenderCamera& cam = *context.camera;
    // With the last flag false, the integer rectangle, the pixels per unit and the picture matrix
    // still match the 400 x 400 layout.
    cam.FitView(400, 400, Picture(200, 100), 1, false);
    // Moved onto the 64 x 48 back buffer: (0, 12)-(64, 36); the ints keep the layout's.
    EXPECT_EQ(cam.fitTop, 100);
    EXPECT_EQ(cam.fitBottom, 300);
    EXPECT_EQ(cam.pixelsPerUnitX, 1.0f);
    EXPECT_EQ(cam.pixelsPerUnitY, 2.0f);
    EXPECT_EQ(Through(cam.pictureMatrix, 0, 0), D3DXVECTOR3(0, 100, 0));
}

TEST_F(RenderContextTest, CameraFitOfAnEmptyPictureOrAreaHasNoNaN)
{
    RenderCamera& cam = *context.camera;
    // The rows are an empty picture, an empty area and a picture without height. Each is tried in
    // every mode, with the last flag alternating.
    for (auto [w, h, pw, ph] : {std::tuple{400, 400, 0u, 0u}, {0, 0, 200u, 100u}, {400, 400, 200u, 0u}}) {
        for (int mode : {0, 1, 2, 3}) {
            cam.FitView(w, h, Picture(pw, ph), mode, mode % 2 == 0);
            for (const D3DXMATRIX* m : {&cam.pictureMatrix, &cam.zoomMatrix, &cam.projection}) {
                EXPECT_TRUE(Finite(*m)) << w << "x" << h << " picture " << pw << "x" << ph << " mode " << mode;
            }
            EXPECT_TRUE(std::isfinite(cam.pixelsPerUnitX) && std::isfinite(cam.pixelsPerUnitY));
            // An inverse zoom of 1 and a y offset of 0 show that no zoom was applied to the
            // degenerate fit.
            EXPECT_EQ(cam.invZoomX, 1.0f);
            EXPECT_EQ(cam.zoomOffsetY, 0.0f);
        }
    }
}

TEST_F(RenderContextTest, FitToScreenTakesTheViewportFromTheQuadsCorners)
{
    QuadGeometry viewport;
    viewport.FitImage(1600, 900, 1600, 900);
    viewport.corners[0].x = viewport.corners[1].x = 10;  // a viewport from x = 10 to 1610
    viewport.corners[2].x = viewport.corners[3].x = 1610;
    // The quad's corners give a viewport 1600 wide from x = 10, so the inside fit's 1200 x 900
    // frame starts at 200 + 10 = 210.
    context.FitToScreen(viewport, Picture(1000, 750), Picture(800, 600), 1, true);
    EXPECT_EQ(context.viewportWidth, 1600.0f);
    EXPECT_EQ(context.viewportHeight, 900.0f);
    EXPECT_EQ(context.frameWidth, 800.0f);
    EXPECT_EQ(context.pictureWidth, 1000.0f);
    EXPECT_EQ(context.pictureHeight, 750.0f);
    EXPECT_EQ(Through(context.view, 0, 0), D3DXVECTOR3(210, 0, 0));
    // The camera fitted the picture into the viewport's size: 1200 x 900 centred.
    EXPECT_EQ(context.camera->fitLeft, 200);
    EXPECT_EQ(context.camera->fitRight, 1400);
    EXPECT_EQ(context.camera->pictureWidthPx, 1000u);
}

TEST_F(RenderContextTest, WindowPointsMapBackToThePictureThroughTheZoom)
{
    // The 200 x 100 picture sits in the 64 x 48 window from y = 8 to 40.
    QuadGeometry canvas;
    // The 200 x 100 picture fills the 64-wide window as 64 x 32, centred from y = 8 to 40.
    canvas.FitImage(200, 100, 64, 48);
    // The mapping reads the camera of the thread's render context, so the context is installed
    // here and removed at the end.
    SetThreadRenderContext(&context);
    for (int mode : {1, 2, 0}) {
        context.camera->FitView(400, 400, Picture(200, 100), mode, true);
        for (auto [sx, sy] : {std::pair{0.0f, 0.0f}, {100.0f, 50.0f}, {37.5f, 80.0f}, {200.0f, 100.0f}}) {
            // Picture units -> canvas pixels through the zoom, then into the window.
            const D3DXVECTOR3 px = Through(context.camera->zoomMatrix, sx, sy);
            // Canvas pixels scale by 64 / 200 across and 32 / 100 down, below the 8-pixel bar; the
            // odd z checks that z passes through.
            const D3DXVECTOR3 window(px.x * 64 / 200, 8 + px.y * 32 / 100, 0.25f);
            const D3DXVECTOR3 back = MapWindowPointToScene(canvas, 200, 100, window);
            EXPECT_NEAR(back.x, sx, 1e-3) << "mode " << mode;
            EXPECT_NEAR(back.y, sy, 1e-3) << "mode " << mode;
            EXPECT_EQ(back.z, 0.25f);
        }
    }
    // Without zoom a window point scales straight into the picture.
    context.camera->FitView(400, 400, Picture(200, 100), 1, true);
    // Without zoom the window's bottom-right canvas corner (64, 40) maps to the picture's corner
    // (200, 100).
    const D3DXVECTOR3 corner = MapWindowPointToScene(canvas, 200, 100, {64, 40, 0});
    EXPECT_EQ(corner, D3DXVECTOR3(200, 100, 0));
    // A canvas without extent maps every point to the picture's corner, not to NaN.
    const D3DXVECTOR3 flat = MapWindowPointToScene(QuadGeometry(), 200, 100, {5, 5, 0});
    EXPECT_EQ(flat, D3DXVECTOR3(0, 0, 0));

    SetThreadRenderContext(nullptr);
    // With no thread context, the point comes back exactly as given.
    EXPECT_EQ(MapWindowPointToScene(canvas, 200, 100, {5, 6, 7}), D3DXVECTOR3(5, 6, 7));
}

}  // namespace
