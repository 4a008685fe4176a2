// Bling and aurora through the join mask and rays through the blend mask, drawn by the
// module's generator effect over the known picture (0x30, 0x60, 0xC0) of the headless
// 64 x 48 compositor, against pixels worked out by hand.
#include <gtest/gtest.h>

#include "sprites/generators/aurora.h"
#include "sprites/generators/bling.h"
#include "sprites/generators/brush_fixture.h"
#include "sprites/generators/radial_rays.h"

namespace {

using namespace brushfix;

const DS_HLSLEffectFile kEffect(u"vantorix.dll", 1110);

struct Rgb {
    int r, g, b;
};

void ExpectNear(D3DCOLOR actual, Rgb expected, int tolerance = 3)
{
    EXPECT_NEAR(int((actual >> 16) & 0xFF), expected.r, tolerance) << std::hex << actual;
    EXPECT_NEAR(int((actual >> 8) & 0xFF), expected.g, tolerance) << std::hex << actual;
    EXPECT_NEAR(int(actual & 0xFF), expected.b, tolerance) << std::hex << actual;
}

class BrushPixels : public GeneratorDeviceTest {
protected:
    void SetUp() override
    {
        GeneratorDeviceTest::SetUp();
        InstallModuleEffect(kEffect, "generator.fx");
    }
    // The generator with white pictures, the module effect and the blend mode.
    template <class T>
    void Dress(T& g, std::size_t pictures, int blend)
    {
        for (std::size_t i = 0; i < pictures; ++i) g.images.push_back(FramesLink(i == 0 ? u"w0.png" : u"w1.png", 1, {}));
        g.effectLink = kEffect;
        g.blendMode.Set(blend, nullptr);
    }
    d3d9gl::Image Show(DS_ParticleGenerator& g)
    {
        DS_2D_Light light;
        Prepare(light);
        DS_SafePtr<DS_ABObj> object(g.CreateRenderObject().release());
        object->Update(0.0f);
        return Frame(light, {object});
    }
};

const Rgb kPicture{0x30, 0x60, 0xC0};

TEST_F(BrushPixels, BlingJoinsItsTwoColoursInTheMaskThenCompositesThem)
{
    // A still sparkle 24 px wide: image 0 in opaque green, then image 1 in red at 50 %
    // translucency over it: (0.498 x 255, 0.502 x 255, 0), fully covered, laid over the
    // picture as it is (mode 0).
    DS_Bling bling;
    Dress(bling, 2, 0);
    bling.brushSize.Set(24u, nullptr);
    bling.strokePoints.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    bling.firstColour.colour.Set(0x0000FFu, nullptr);
    bling.firstColour.translucency.Set(50u, nullptr);
    bling.secondColour.colour.Set(0x00FF00u, nullptr);
    const d3d9gl::Image image = Show(bling);
    ExpectNear(image.At(32, 24), {127, 128, 0});
    ExpectNear(image.At(3, 3), kPicture);
    ExpectNear(image.At(50, 24), kPicture);
}

TEST_F(BrushPixels, AnAuroraBandAddsItsColourOverThePicture)
{
    // One point: a quad 24 wide and 20 high about (32, 24) in opaque blue, added (mode 3).
    DS_Aurora aurora;
    Dress(aurora, 1, 3);
    aurora.brushSize.Set(24u, nullptr);
    aurora.bandHeight.Set(20u, nullptr);
    aurora.firstColour.colour.Set(0xFF0000u, nullptr);
    aurora.AddStrokePoint(D3DXVECTOR3(32.0f, 24.0f, 0.0f), 1.0f, 1.0f, 0.0f, 0.0f);
    const d3d9gl::Image image = Show(aurora);
    ExpectNear(image.At(32, 24), {0x30, 0x60, 0xFF});
    ExpectNear(image.At(32, 40), kPicture);
    ExpectNear(image.At(50, 24), kPicture);
}

TEST_F(BrushPixels, RaysScreenTheirColourOverThePicture)
{
    // Four rays 20 long and 8 wide from (32, 24) in grey 0x80, screened (mode 1):
    // 1 - (1 - picture)(1 - 0.502) on the rays, the picture between them.
    DS_RadialRays rays;
    Dress(rays, 1, 1);
    rays.position.Set(D3DXVECTOR3(32.0f, 24.0f, 0.0f), nullptr);
    rays.length.Set(20u, nullptr);
    rays.width.Set(8u, nullptr);
    rays.count.Set(4u, nullptr);
    rays.firstColour.colour.Set(0x808080u, nullptr);
    const d3d9gl::Image image = Show(rays);
    const Rgb screened{152, 176, 224};
    ExpectNear(image.At(44, 24), screened);
    ExpectNear(image.At(32, 38), screened);
    ExpectNear(image.At(20, 24), screened);
    ExpectNear(image.At(44, 36), kPicture);
    ExpectNear(image.At(3, 3), kPicture);
    SCOPED_TRACE("no picture at the texture index: nothing drawn");
    rays.textureIndex.Set(5, nullptr);
    ExpectNear(Show(rays).At(44, 24), kPicture);
}

}  // namespace
