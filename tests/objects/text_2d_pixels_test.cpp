// The 2D text drawn through the module's own effect on the headless device: coloured letters
// over their shadow at the stored distance, a picture smaller than its box in the corner its
// alignment names, and a wipe that has uncovered part of the text.
#include <gtest/gtest.h>

#include "text_2d_fixture.h"

namespace {

using namespace text2dtest;

class Text2DPixels : public Text2DTest {
protected:
    void SetUp() override
    {
        Text2DTest::SetUp();
        InstallModuleEffect(kTextEffect, "text_2d.fx");
    }

    void ExpectColour(const d3d9gl::Image& image, int x, int y, D3DCOLOR expected)
    {
        EXPECT_TRUE(d3d9test::Near(image.At(x, y), expected, 8, false))
            << x << ", " << y << ": " << d3d9test::Hex(image.At(x, y));
    }
};

TEST_F(Text2DPixels, ColouredLettersOverTheirShadowAtTheStoredDistance)
{
    // One opaque letter block at texels 8..15 x 4..11 of a 32 x 16 picture that fills the
    // 32 x 16 box from (8, 8): the letters cover scene x 16..23, y 12..19.
    PutFrames(kTextLink, {Drawn(32, 16, [](UINT x, UINT y) { return x >= 8 && x < 16 && y >= 4 && y < 12 ? 0xFFFFFFFFu : 0u; })},
              32, 16, 32, 16);
    ZQI_2DTex text;
    Place(text, {kTextLink});
    text.text.style.colour.colour.Assign(0x000000FF);  // red
    TextDecorParams& shadow = text.decorations[2];
    shadow.enabled.Assign(1);
    shadow.colour.colour.Assign(0x00FF0000);  // blue
    shadow.amount.Assign(4u);
    text.shadowDirection.Set(0u, nullptr);  // to the right
    const d3d9gl::Image image = Frame(light, {Build(text)});
    ExpectColour(image, 18, 15, 0xFFFF0000);
    // The shadow shows 4 pixels to the right of the letters' right edge, and no further.
    ExpectColour(image, 25, 15, 0xFF0000FF);
    ExpectColour(image, 29, 15, kPictureColour);
    ExpectColour(image, 13, 15, kPictureColour);
    ExpectColour(image, 18, 21, kPictureColour);
}

TEST_F(Text2DPixels, AlignmentPutsASmallerPictureInItsCornerOfTheBox)
{
    // Solid letters fill a 16 x 8 picture kept in a 32 x 16 texture, shown in the 32 x 16 box
    // at (8, 8): they cover one quarter of the box, whose centres lie at x 16 or 32, y 12 or 20.
    PutFrames(kTextLink, {Drawn(32, 16, [](UINT x, UINT y) { return x < 16 && y < 8 ? 0xFFFFFFFFu : 0u; })}, 16, 8,
              32, 16);
    struct Case {
        int horizontal, vertical;
        int x, y;  // the centre of the quarter the letters cover
    };
    const Case cases[] = {{0, 0, 16, 12}, {2, 0, 32, 12}, {0, 2, 16, 20}, {2, 2, 32, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "across " << c.horizontal << ", down " << c.vertical);
        ZQI_2DTex text;
        Place(text, {kTextLink});
        text.text.style.colour.colour.Assign(0x000000FF);  // red
        text.text.layout2.Assign(c.horizontal);
        text.text.layout1.Assign(c.vertical);
        const d3d9gl::Image image = Frame(light, {Build(text)});
        for (int x : {16, 32})
            for (int y : {12, 20}) ExpectColour(image, x, y, x == c.x && y == c.y ? 0xFFFF0000 : kPictureColour);
    }
}

TEST_F(Text2DPixels, AVerticalWipeHalfwayInShowsTheTextNearItsMiddleOnly)
{
    // Letters fill the whole picture; the effect picture orders the rows by their distance
    // from the middle (green), so the wipe opens from the middle line outwards.
    PutFrames(kTextLink, {SolidTexture(32, 16, 0xFFFFFFFF)}, 32, 16, 32, 16);
    PutFrames(kEffectLink, {Drawn(32, 16, [](UINT, UINT y) {
                  const float distance = std::fabs(float(y) + 0.5f - 8.0f) / 8.0f;
                  return D3DCOLOR_ARGB(255, 0, UINT(distance * 230.0f), 0);
              })},
              32, 16, 32, 16);
    ZQI_2DTex text;
    Place(text, {kTextLink, kEffectLink});
    text.text.style.colour.colour.Assign(0x0000FF00);  // green
    text.fadeInKind.Assign(6);
    const d3d9gl::Image half = Frame(light, {Build(text, ZQI_Timing::kFadingIn, 0.5f)});
    ExpectColour(half, 24, 15, 0xFF00FF00);
    ExpectColour(half, 24, 17, 0xFF00FF00);
    ExpectColour(half, 24, 9, kPictureColour);
    ExpectColour(half, 24, 22, kPictureColour);
    // At the end of the fade every row shows.
    const d3d9gl::Image whole = Frame(light, {Build(text, ZQI_Timing::kFadingIn, 1.0f)});
    ExpectColour(whole, 24, 9, 0xFF00FF00);
    ExpectColour(whole, 24, 22, 0xFF00FF00);
}

}  // namespace
