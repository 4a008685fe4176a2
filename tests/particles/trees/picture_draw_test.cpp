// Picture nodes drawn with the module's effects on the headless 64 x 48 device: each technique
// over a known picture, the outer glow's halo laid over or combined with the picture below, the
// shadow lying down and right of its quad, and the radial glow around it.
#include "picture_fixture.h"

namespace {

using namespace picturetest;
using d3d9test::Near;

// The clear colour: every pixel that nothing draws on must stay exactly this.
constexpr D3DCOLOR kBlue = 0xFF0000FF;

class PictureDraw : public PictureTest {
protected:
    // Binds the three effect files to their module ids before any test builds a node.
    void SetUp() override
    {
        PictureTest::SetUp();
        Module(306, "tree_picture.fx");
        Module(202, "gaussian_blur.fx");
        Module(185, "radial_glow.fx");
    }

    // One white picture of the given size centred at (24, 16).
    ZQI_PtclSysNode_Picture& WhiteQuad(unsigned size)
    {
        ZQI_PtclSysNode_Picture& node = NewPicture();
        node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), size));
        node.size.Assign(size);
        Place(node, 24.0f, 16.0f);
        return node;
    }

    // Compares the sums of the red, green and blue channels with a margin of 30. For example,
    // 0xFF808080 sums to 384 and 0xFF606060 to 288, so the first is brighter.
    static bool Brighter(D3DCOLOR a, D3DCOLOR b)
    {
        auto sum = [](D3DCOLOR c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); };
        return sum(a) > sum(b) + 30;
    }
};

TEST_F(PictureDraw, EachTechniqueOverAKnownPicture)
{
    const ComPtr<IDirect3DTexture9> green = SolidTexture(64, 48, 0xFF00FF00);
    struct Case {
        const char* what;
        int blend;
        bool samples;
        COLORREF colour;
        unsigned translucency;
        D3DCOLOR covered;
    };
    // The colour is a COLORREF, so 0x0000FF is red. A white quad tinted red at half over the blue
    // clear gives red 0x7F and blue 0x80 in the normal blend. The sum blend keeps the full blue
    // 0xFF. With sampling, the green below shows through: 0xFF00FF00 in the normal blend, and
    // green plus the blue clear in the sum blend.
    const Case cases[] = {
        {"normal, tinted red at half", 0, false, 0x0000FF, 50, 0xFF7F0080},
        {"sum, tinted red at half", 1, false, 0x0000FF, 50, 0xFF7F00FF},
        {"normal, the picture below through the frame", 0, true, 0xFFFFFF, 0, 0xFF00FF00},
        {"sum, the picture below through the frame", 1, true, 0xFFFFFF, 0, 0xFF00FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_PtclSysNode_Picture& node = WhiteQuad(16);
        node.blend.Assign(c.blend);
        node.colour.colour.Assign(c.colour);
        node.colour.translucency.Set(c.translucency, nullptr);
        if (c.samples) node.physics->particles.front()->flags |= kParticleSampleBackground;
        Build();
        // The green picture below is set only for this frame and reset afterwards, so later cases
        // do not sample it.
        light.below = green.Get();
        const d3d9gl::Image image = Frame(kBlue);
        light.below = nullptr;
        EXPECT_TRUE(Near(image.At(24, 16), c.covered, 3, false)) << d3d9test::Hex(image.At(24, 16));
        // The quad is 16 wide around x 24 and ends at 32, so x 40 lies outside it.
        EXPECT_EQ(image.At(40, 16), kBlue);
    }
}

TEST_F(PictureDraw, TheOuterGlowLaysAHaloAroundTheQuads)
{
    ZQI_PtclSysNode_Picture& node = WhiteQuad(8);
    node.glow.enabled.Assign(1);
    node.glow.mode.Assign(0);
    Build();
    const d3d9gl::Image image = Frame(kBlue);
    EXPECT_TRUE(Near(image.At(24, 16), 0xFFFFFFFF, 3, false)) << d3d9test::Hex(image.At(24, 16));
    // Yellow light just outside the quad, nothing far away.
    const D3DCOLOR halo = image.At(30, 16);
    // Red and green both above 40 is the yellow halo, just past the quad's edge at 28.
    EXPECT_GT((halo >> 16) & 0xFF, 40u) << d3d9test::Hex(halo);
    EXPECT_GT((halo >> 8) & 0xFF, 40u) << d3d9test::Hex(halo);
    EXPECT_EQ(image.At(50, 40), kBlue);
}

TEST_F(PictureDraw, GlowsThatReadThePictureBelowBrightenItAroundTheQuads)
{
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        ZQI_PtclSysNode_Picture& node = WhiteQuad(8);
        node.glow.enabled.Assign(1);
        node.glow.mode.Assign(mode);
        Build();
        EXPECT_EQ(Composite(), 0) << "the composition ends with the glow's switch";
        const d3d9gl::Image image = ReadBack();
        EXPECT_TRUE(Near(image.At(24, 16), 0xFFFFFFFF, 3, false)) << d3d9test::Hex(image.At(24, 16));
        EXPECT_TRUE(Brighter(image.At(30, 16), kPictureColour)) << d3d9test::Hex(image.At(30, 16));
        // Far from the quad, the picture below is left as it was.
        EXPECT_TRUE(Near(image.At(50, 40), kPictureColour, 3, false)) << d3d9test::Hex(image.At(50, 40));
    }
}

TEST_F(PictureDraw, TheShadowLiesDownAndRightOfItsQuad)
{
    ZQI_PtclSysNode_Picture& node = WhiteQuad(8);
    node.shadow.enabled.Assign(1);
    node.shadow.opacity.Set(100u, nullptr);
    node.shadow.blurPercent.Assign(0u);
    Build();
    const d3d9gl::Image image = Frame(kBlue);
    EXPECT_TRUE(Near(image.At(24, 16), 0xFFFFFFFF, 3, false));
    // The shadow's centre lies 7 pixels right and down: (31, 23).
    EXPECT_LT(image.At(31, 24) & 0xFF, 0x60u) << d3d9test::Hex(image.At(31, 24));
    EXPECT_TRUE(Near(image.At(17, 9), kBlue, 3, false)) << d3d9test::Hex(image.At(17, 9));
    EXPECT_TRUE(Near(image.At(45, 40), kBlue, 3, false));
}

TEST_F(PictureDraw, TheRadialGlowSurroundsTheQuadInFront)
{
    ZQI_PtclSysNode_Picture& node = WhiteQuad(8);
    node.radialGlow.enabled.Assign(1);
    node.radialGlow.scale.Set(200u, nullptr);
    node.radialGlow.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
    Build();
    const d3d9gl::Image image = Frame(kBlue);
    // 16 units wide around (24, 16), the picture's quad 8.
    EXPECT_TRUE(Near(image.At(30, 16), 0xFFFFFFFF, 3, false)) << d3d9test::Hex(image.At(30, 16));
    EXPECT_TRUE(Near(image.At(24, 22), 0xFFFFFFFF, 3, false)) << d3d9test::Hex(image.At(24, 22));
    EXPECT_EQ(image.At(34, 16), kBlue);
}

}  // namespace
