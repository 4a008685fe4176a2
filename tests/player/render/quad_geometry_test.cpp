// Quad geometry: default corners, image fits and the back-buffer rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "player/render/quad_geometry.h"
#include "render_device_fixture.h"

namespace {

struct XY {
    float x, y;
};

void ExpectCorners(const QuadGeometry& q, const XY (&expected)[4], const char* what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(q.corners[i].x, expected[i].x) << what << " corner " << i;
        EXPECT_FLOAT_EQ(q.corners[i].y, expected[i].y) << what << " corner " << i;
    }
}

TEST(QuadGeometry, DefaultHasStripOrderTextureCoordinatesAndRhwOne)
{
    QuadGeometry q;
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.corners[i].x, 0.0f);
        EXPECT_EQ(q.corners[i].y, 0.0f);
        EXPECT_EQ(q.corners[i].z, 1.0f);
        EXPECT_EQ(q.corners[i].u, uv[i][0]);
        EXPECT_EQ(q.corners[i].v, uv[i][1]);
    }
}

TEST(QuadGeometry, FitImageCentresThePictureKeepingItsAspect)
{
    struct Case {
        const char* what;
        float imageW, imageH;
        int w, h;
        XY corners[4];
    };
    const Case cases[] = {
        // Wide picture: full width, bars above and below.
        {"200x100 in 400x400", 200, 100, 400, 400, {{0, 300}, {0, 100}, {400, 300}, {400, 100}}},
        // Tall picture: full height, bars left and right.
        {"100x200 in 400x400", 100, 200, 400, 400, {{100, 400}, {100, 0}, {300, 400}, {300, 0}}},
        // Equal aspects fill the whole area.
        {"320x240 in 64x48", 320, 240, 64, 48, {{0, 48}, {0, 0}, {64, 48}, {64, 0}}},
    };
    for (const Case& c : cases) {
        QuadGeometry q;
        q.corners[0].u = 7;  // the fit starts from the default
        q.FitImage(c.imageW, c.imageH, c.w, c.h);
        ExpectCorners(q, c.corners, c.what);
        EXPECT_EQ(q.corners[0].u, 0.0f) << c.what;
        EXPECT_EQ(q.corners[2].z, 1.0f) << c.what;
    }
}

TEST(QuadGeometry, FitImageTakesTheTextureReferencesSize)
{
    TextureRef image;
    image.width = 200;
    image.height = 100;
    image.aspect = 3.0f;  // a stale aspect is not used
    QuadGeometry q;
    q.FitImage(image, 400, 400);
    ExpectCorners(q, {{0, 300}, {0, 100}, {400, 300}, {400, 100}}, "texture ref");
}

TEST(QuadGeometry, AnEmptyPictureOrAreaFitsToNothingWithoutNaN)
{
    struct Case {
        float imageW, imageH;
        int w, h;
    };
    const Case cases[] = {{0, 0, 400, 400}, {0, 100, 400, 400}, {200, 0, 400, 400},
                          {200, 100, 0, 400}, {200, 100, 400, 0}, {200, 100, -5, 400}};
    for (const Case& c : cases) {
        QuadGeometry q;
        q.FitImage(c.imageW, c.imageH, c.w, c.h);
        for (const QuadCorner& corner : q.corners) {
            EXPECT_EQ(corner.x, 0.0f) << c.imageW << "x" << c.imageH << " in " << c.w << "x" << c.h;
            EXPECT_EQ(corner.y, 0.0f) << c.imageW << "x" << c.imageH << " in " << c.w << "x" << c.h;
        }
    }
}

class QuadGeometryDeviceTest : public rendertest::RenderDeviceTest {};

TEST_F(QuadGeometryDeviceTest, BackBufferRectangles)
{
    QuadGeometry q;
    q.SetToBackBuffer();
    ExpectCorners(q, {{0, 48}, {0, 0}, {64, 48}, {64, 0}}, "back buffer");

    // A picture fitted in a 400 x 400 layout, moved onto the 64 x 48 back buffer.
    q.FitImage(200, 100, 400, 400);
    q.ScaleToBackBuffer(400, 400);
    ExpectCorners(q, {{0, 36}, {0, 12}, {64, 36}, {64, 12}}, "scaled");

    // An empty layout collapses instead of dividing by zero.
    q.ScaleToBackBuffer(0, 0);
    for (const QuadCorner& c : q.corners) EXPECT_TRUE(c.x == 0.0f && c.y == 0.0f);
}

}  // namespace
