// Picture text drawn on the headless device through the effect it draws with: the shadow at
// its stored offset in its own colour, the text in the picture's colours over it, with and
// without the shadow; and where that effect comes from when the module lacks it.
#include <gtest/gtest.h>

#include <string>

#include "picture_text_fixture.h"
#include "player/resources/effect_report.h"
#include "player/resources/module_resources.h"

namespace {

using namespace picturetest;

constexpr D3DCOLOR kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

class PictureTextPixels : public PictureTextTest {
protected:
    // A 16 x 16 picture (one texel a pixel over the 16 x 16 quad at (24, 16)) holding a 6 x 6
    // block at (4, 4): red in its upper half, blue in its lower half; clear elsewhere.
    void SetUp() override
    {
        PictureTextTest::SetUp();
        PutFrames(kTextPicture, {Drawn(16, 16, [](UINT x, UINT y) -> D3DCOLOR {
                      if (x < 4 || x >= 10 || y < 4 || y >= 10) return 0;
                      return y < 7 ? kRed : kBlue;
                  })},
                  16, 16, 16, 16);
    }

    static void PlaceText(DS_StaticText& text)
    {
        Place(text, {kTextPicture});
        text.quad.SetFromCentre(16.0f, 16.0f, D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    }

    d3d9gl::Image DrawFrame(DS_StaticText& text)
    {
        const DS_SafePtr<DS_ABObj> object = Build(text);
        object->Update(0.0f);
        RunFrame(light, {object});
        return ReadBack();
    }
};

// Pixel centres fall on texel edges here (the device maps as Direct3D 9 does), so the checks
// take pixels whose two neighbouring texels agree.
bool Is(const d3d9gl::Image& image, int x, int y, D3DCOLOR colour)
{
    return d3d9test::Near(image.At(x, y), colour, 3, false);
}

TEST_F(PictureTextPixels, TheShadowLiesAtItsOffsetInItsColourAndTheTextKeepsItsOwn)
{
    InstallModuleEffect(kPictureTextEffect, "picture_text.fx");
    struct Case {
        const char* what;
        int shadow;
        unsigned degrees;
        int shadowX, shadowY;  // a pixel only the shadow covers
    };
    // The block sits at pixels (28, 20) .. (34, 26).
    const Case cases[] = {
        {"direction 0: 4 texels to larger u", 1, 0, 36, 22},
        {"direction 90: 4 texels to smaller v", 1, 90, 30, 18},
        {"direction 180: 4 texels to smaller u", 1, 180, 25, 22},
        {"no shadow", 0, 0, 36, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DS_StaticText text;
        PlaceText(text);
        text.block.shadowOn.Assign(c.shadow);
        text.block.shadowColour.colour.Assign(0x0000FF00u);
        text.block.shadowDistance.Assign(4u);
        text.block.shadowDirection.Set(c.degrees, nullptr);
        const d3d9gl::Image image = DrawFrame(text);
        EXPECT_TRUE(Is(image, 30, 21, kRed)) << d3d9test::Hex(image.At(30, 21));
        EXPECT_TRUE(Is(image, 31, 24, kBlue)) << d3d9test::Hex(image.At(31, 24));
        const D3DCOLOR expected = c.shadow ? kGreen : kPictureColour;
        EXPECT_TRUE(Is(image, c.shadowX, c.shadowY, expected)) << d3d9test::Hex(image.At(c.shadowX, c.shadowY));
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{45, 36}, std::pair{26, 34}})
            EXPECT_TRUE(Is(image, x, y, kPictureColour)) << x << "," << y << " " << d3d9test::Hex(image.At(x, y));
    }
}

TEST_F(PictureTextPixels, AHalfTranslucentShadowAndAFadingTimeLineMixWithThePictureBelow)
{
    InstallModuleEffect(kPictureTextEffect, "picture_text.fx");
    DS_StaticText text;
    PlaceText(text);
    text.block.shadowOn.Assign(1);
    text.block.shadowColour.colour.Assign(0x00000000u);
    text.block.shadowColour.translucency.Set(50u, nullptr);  // alpha byte 127
    text.block.shadowDistance.Assign(4u);
    const DS_SafePtr<DS_ABObj> object = Build(text, ZQI_Timing::kFadingOut, 0.5f);
    object->Update(0.0f);
    RunFrame(light, {object});
    const d3d9gl::Image image = ReadBack();
    // Black at 127/255 x 0.5 over (0x30, 0x60, 0xC0); red at 0.5 over it.
    const float keep = 1.0f - 127.0f / 255.0f * 0.5f;
    const D3DCOLOR shadow = D3DCOLOR(0xFF000000u | (unsigned(0x30 * keep) << 16) | (unsigned(0x60 * keep) << 8) |
                                     unsigned(0xC0 * keep));
    EXPECT_TRUE(Is(image, 36, 22, shadow)) << d3d9test::Hex(image.At(36, 22)) << " " << d3d9test::Hex(shadow);
    EXPECT_TRUE(Is(image, 31, 21, 0xFF973060u)) << d3d9test::Hex(image.At(31, 21));
}

TEST_F(PictureTextPixels, AScrollingTextEntersItsBoxAtOneSideAndLeavesAtTheOther)
{
    InstallModuleEffect(kPictureTextEffect, "picture_text.fx");
    DS_ScrollingTex text;
    PlaceText(text);
    text.direction.Assign(0);
    // The box is as high as the picture (extent 1): a 10 s cycle moves it 0.2 a second.
    const DS_SafePtr<DS_ABObj> object = Build(text, ZQI_Timing::kOn, 1.0f, 10.0f);
    struct Moment {
        float seconds;
        D3DCOLOR at29, at21, at17;  // at x 31: the box's foot, where the still text's top is, its head
    };
    const Moment moments[] = {
        {0.0f, kPictureColour, kPictureColour, kPictureColour},  // below the box
        {2.5f, kRed, kPictureColour, kPictureColour},            // its top has come in at the foot
        {5.0f, kPictureColour, kRed, kPictureColour},            // where a still text stands
        {7.5f, kPictureColour, kPictureColour, kBlue},           // its foot is leaving at the head
        {10.0f, kPictureColour, kPictureColour, kPictureColour}, // gone out at the top
    };
    float t = 0.0f;
    object->Update(t);
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.seconds);
        while (t < m.seconds - 0.01f) object->Update(t += 0.1f);
        RunFrame(light, {object});
        const d3d9gl::Image image = ReadBack();
        EXPECT_TRUE(Is(image, 31, 29, m.at29)) << d3d9test::Hex(image.At(31, 29));
        EXPECT_TRUE(Is(image, 31, 21, m.at21)) << d3d9test::Hex(image.At(31, 21));
        EXPECT_TRUE(Is(image, 31, 17, m.at17)) << d3d9test::Hex(image.At(31, 17));
    }
}

// Without a module holding effect 198 (none is reachable from the tests' folder).
class PictureTextEffects : public PictureTextPixels {
protected:
    void SetUp() override
    {
        PictureTextPixels::SetUp();
        ASSERT_TRUE(FindModuleResource(LoadDataModuleCached(u"vantorix.dll"), 198, RT_RCDATA).empty());
    }
};

TEST_F(PictureTextEffects, TheSourceAProjectStoredForTheLinkDrawsTheText)
{
    const std::string source = fxtest::ModuleEffectSource("picture_text.fx");
    ResourceFileRecord record;
    record.SetData(source.data(), std::uint32_t(source.size()));
    document->Tables().liveRecords[kPictureTextEffect.Key()].push_back(record);
    DS_StaticText text;
    PlaceText(text);
    const d3d9gl::Image image = DrawFrame(text);
    EXPECT_TRUE(Is(image, 30, 21, kRed)) << d3d9test::Hex(image.At(30, 21));
}

TEST_F(PictureTextEffects, WithNeitherNothingIsDrawnAndTheLinkIsNamedOnce)
{
    ForgetReportedEffects();
    testing::internal::CaptureStderr();
    DS_TextLink text;
    PlaceText(text);
    text.params.glowMode.Assign(2);
    const DS_SafePtr<DS_ABObj> object = Build(text);
    for (int frame = 0; frame < 6; ++frame) {
        object->Update(0.1f * float(frame));
        EXPECT_EQ(RunFrame(light, {object}), 0);
        const d3d9gl::Image image = ReadBack();
        EXPECT_TRUE(Is(image, 30, 21, kPictureColour)) << d3d9test::Hex(image.At(30, 21));
    }
    const std::string said = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = said.find("198"); at != std::string::npos; at = said.find("198", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << said;
    EXPECT_NE(said.find("vantorix.dll"), std::string::npos) << said;
}

}  // namespace
