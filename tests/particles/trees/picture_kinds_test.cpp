// The fragment cell of the exploding picture and the glyph quads of the 2D text: the texture
// square under a fragment's birth place and its place scaled to the picture, and each glyph's
// slice of its cell, with an empty population keeping an item without triangles.
#include "particles/trees/picture_kinds.h"
#include "picture_fixture.h"

namespace {

using namespace picturetest;

TEST_F(PictureTest, AFragmentShowsTheTextureUnderItsBirthPlaceScaledToThePicture)
{
    struct Case {
        float x, y, size;
        float rect[4];
        float px, py;
    };
    // Picture size 10, up axis 2 (a picture twice as high as wide).
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, {0.0f, 1.0f, 0.0f, 1.0f}, 0.0f, 0.0f},
        {0.25f, -0.1f, 0.2f, {0.65f, 0.85f, 0.3f, 0.5f}, 2.5f, -2.0f},
        {-0.5f, 0.5f, 0.0f, {0.0f, 0.0f, 1.0f, 1.0f}, -5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        ZQI_PtclSysNodePic_Explode node;
        node.size.Assign(10u);
        node.upAxis.y = 2.0f;
        Particle p(D3DXVECTOR3(c.x, c.y, 0.0f));
        p.channels[kChannelSize] = c.size;
        node.InitNewborn(p);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.pictureRect[i], c.rect[i], 1e-6f) << i;
        EXPECT_NEAR(p.Position().x, c.px, 1e-5f);
        EXPECT_NEAR(p.Position().y, c.py, 1e-5f);
    }
}

TEST_F(PictureTest, AGlyphShowsItsSliceOfItsCell)
{
    struct Case {
        float s0, s1;
        float left, right;  // x of the quad's edges
        float uLeft, uRight;
    };
    // A cell 20 wide (x scale) from u 0.5 to 0.75, at x 10; a slice is a part of both.
    const Case cases[] = {
        {0.0f, 1.0f, 10.0f, 30.0f, 0.5f, 0.75f},
        {0.25f, 0.5f, 15.0f, 20.0f, 0.5625f, 0.625f},
        {0.5f, 0.5f, 20.0f, 20.0f, 0.625f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s0 << " to " << c.s1);
        ZQI_PtclSysNodePic_2DText node;
        node.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        node.colour.colour.Assign(0x000080FFu);
        DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
        parent->channels[kChannelAlpha] = 0.5f;
        Particle& p = Place(node, 10.0f, 5.0f);
        p.parent = parent;
        p.vectors[kVectorScale] = D3DXVECTOR3(20.0f, 8.0f, 1.0f);
        p.vectors[kVectorColour] = D3DXVECTOR3(1.0f, 0.5f, 1.0f);
        p.span[0] = c.s0;
        p.span[1] = c.s1;
        const float rect[4] = {0.5f, 0.75f, 0.25f, 0.5f};
        std::copy(rect, rect + 4, p.pictureRect);
        PtclDrawItem item;
        node.FillGlyphQuads(item, node.physics->particles);
        EXPECT_EQ(item.triangleCount, 2);
        const auto* v = item.vertices.Lock<PtclQuadVertex>(4);
        ASSERT_NE(v, nullptr);
        const float x[4] = {c.left, c.left, c.right, c.right}, y[4] = {13, 5, 13, 5};
        const float u[4] = {c.uLeft, c.uLeft, c.uRight, c.uRight}, vv[4] = {0.5f, 0.25f, 0.5f, 0.25f};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(v[i].x, x[i]);
            EXPECT_FLOAT_EQ(v[i].y, y[i]);
            EXPECT_FLOAT_EQ(v[i].u0, u[i]);
            EXPECT_FLOAT_EQ(v[i].v0, vv[i]);
            EXPECT_FLOAT_EQ(v[i].u1, u[i]);
            // Half of the full alpha byte; red 255, green 128 x 0.5, blue 0.
            EXPECT_EQ(v[i].colour, 0x7FFF4000u);
        }
        item.vertices.Unlock();
    }
}

TEST_F(PictureTest, TextWithoutGlyphsKeepsAnItemWithoutTriangles)
{
    ZQI_PtclSysNodePic_2DText node;
    node.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
    Place(node, 1.0f, 1.0f);
    PtclDrawItem item;
    node.FillGlyphQuads(item, node.physics->particles);
    EXPECT_EQ(item.triangleCount, 2);
    node.physics->particles.clear();
    node.FillGlyphQuads(item, node.physics->particles);
    EXPECT_EQ(item.triangleCount, 0);
}

}  // namespace
