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
    // A still sparkle 24 px wide at (32, 24), its two pictures white, composited by mode 0.
    void DressSparkle(DS_Bling& bling)
    {
        Dress(bling, 2, 0);
        bling.brushSize.Set(24u, nullptr);
        bling.strokePoints.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    }
    // One band point: a quad 24 wide and 20 high about (32, 24) in the colour at the alpha.
    void DressBand(DS_Aurora& aurora, int blend, COLORREF colour, float alpha)
    {
        Dress(aurora, 1, blend);
        aurora.brushSize.Set(24u, nullptr);
        aurora.bandHeight.Set(20u, nullptr);
        aurora.firstColour.colour.Set(colour, nullptr);
        aurora.AddStrokePoint(D3DXVECTOR3(32.0f, 24.0f, 0.0f), 1.0f, alpha, 0.0f, 0.0f);
    }
    // A frame of the generator over the fixture's picture, or over the one given.
    d3d9gl::Image Show(DS_ParticleGenerator& g, const ComPtr<IDirect3DTexture9>& over = {})
    {
        DS_2D_Light light;
        if (over)
            ShowPicture(light, over);
        else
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
    DressSparkle(bling);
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
    DressBand(aurora, 3, 0xFF0000u, 1.0f);
    const d3d9gl::Image image = Show(aurora);
    ExpectNear(image.At(32, 24), {0x30, 0x60, 0xFF});
    ExpectNear(image.At(32, 40), kPicture);
    ExpectNear(image.At(50, 24), kPicture);
}

// A particle drawn through the join mask shows over a light grey picture (200) what it shows
// drawn straight: its colour by its alpha over the picture by the rest. The mask starts
// white, and none of that white may reach a partly covering particle.
class JoinMaskColours : public BrushPixels {
protected:
    d3d9gl::Image ShowOverGrey(DS_ParticleGenerator& g) { return Show(g, SolidTexture(64, 48, 0xFFC8C8C8)); }
};

TEST_F(JoinMaskColours, ASaturatedAuroraAtHalfAlphaKeepsItsHueInEveryBlendMode)
{
    // Pure blue at alpha 0.5 over grey 200: normal 200 / 2 and 255 / 2 + 100; sum adds
    // (0, 0, 127.5); screen 1 - (1 - 200/255)(1 - 0.5) in blue only; dodge moves blue halfway
    // to white. A pale band would lift red and green too.
    struct Case {
        int blend;
        Rgb inside;
    };
    const Case cases[] = {{0, {100, 100, 227}}, {1, {200, 200, 227}}, {2, {200, 200, 227}}, {3, {200, 200, 255}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        DS_Aurora aurora;
        DressBand(aurora, c.blend, 0xFF0000u, 0.5f);
        const d3d9gl::Image image = ShowOverGrey(aurora);
        ExpectNear(image.At(32, 24), c.inside);
        ExpectNear(image.At(50, 24), {200, 200, 200});
    }
}

TEST_F(JoinMaskColours, ADarkSparkleDarkensThePictureByItsCoverage)
{
    // Image 0 fully translucent, image 1 black at 50 %: the picture at half its brightness.
    DS_Bling bling;
    DressSparkle(bling);
    bling.firstColour.colour.Set(0x000000u, nullptr);
    bling.firstColour.translucency.Set(50u, nullptr);
    bling.secondColour.translucency.Set(100u, nullptr);
    const d3d9gl::Image image = ShowOverGrey(bling);
    ExpectNear(image.At(32, 24), {100, 100, 100});
    ExpectNear(image.At(50, 24), {200, 200, 200});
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
