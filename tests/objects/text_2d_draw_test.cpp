// The 2D text's passes with a recording effect: which techniques it draws in which state,
// with which pictures and uploads, the clip planes around its letters, and its clock.
#include <gtest/gtest.h>

#include "text_2d_fixture.h"

namespace {

using namespace text2dtest;
using Techniques = std::vector<std::string>;

class Text2DPasses : public Text2DTest {
protected:
    // The recording effect stands under kTextEffect. Each link gets a one-frame set of a solid
    // picture: text 32 x 16 white, effect 32 x 16 all zero, box 8 x 8 green. Each frame is named
    // so that TextureName can report which picture a pass bound.
    void SetUp() override
    {
        Text2DTest::SetUp();
        recorder = InstallRecorder(kTextEffect);
        names[PutFrames(kTextLink, {SolidTexture(32, 16, 0xFFFFFFFF)}, 32, 16, 32, 16).frames[0].Get()] = "text";
        names[PutFrames(kEffectLink, {SolidTexture(32, 16, 0)}, 32, 16, 32, 16).frames[0].Get()] = "effect";
        names[PutFrames(kBoxLink, {SolidTexture(8, 8, 0xFF00FF00)}, 8, 8, 8, 8).frames[0].Get()] = "box";
    }

    ComPtr<fxtest::RecordingEffect> recorder;
};

TEST_F(Text2DPasses, ATimeLineThatIsOffDrawsOnlyTheBackground)
{
    ZQI_2DTex text;
    Place(text, {kTextLink, kEffectLink, kBoxLink});
    // Decoration 2 is enabled here, yet with the time line off the only pass is the background,
    // drawn with the box picture.
    text.decorations[2].enabled.Assign(1);
    light.onPass = [&] { EXPECT_EQ(recorder->TextureName("TaxtImg"), "box"); };
    RunFrame(light, {Build(text, ZQI_Timing::kOff)});
    EXPECT_EQ(light.Techniques(), (Techniques{"Background"}));
}

TEST_F(Text2DPasses, ShadowAndLettersDrawWithClipPlanesOffWhichAreRestoredAfterwards)
{
    ZQI_2DTex text;
    Place(text, {kTextLink, kEffectLink, kBoxLink});
    TextDecorParams& shadow = text.decorations[2];
    shadow.enabled.Assign(1);
    shadow.colour.colour.Assign(0x00FF8040);  // blue 255, green 128, red 64
    shadow.colour.translucency.Set(40u, nullptr);
    shadow.amount.Assign(4u);
    text.shadowDirection.Set(90u, nullptr);
    text.text.style.colour.colour.Assign(0x000000FF);
    text.fadeOutKind.Assign(1);
    // Fading out at level 0.25 with fade-out kind 1 uploads Fade_Alpha 0.25, matching kind 1's
    // alpha in the layout test.
    DS_SafePtr<DS_ABObj> object = Build(text, ZQI_Timing::kFadingOut, 0.25f);
    std::vector<std::vector<float>> shifts, colours;
    light.onPass = [&] {
        shifts.push_back(recorder->floats["Shift"]);
        colours.push_back(recorder->floats["Color"]);
        if (recorder->technique == "Background") return;
        EXPECT_EQ(recorder->TextureName("TaxtImg"), "text");
        EXPECT_EQ(recorder->TextureName("TextEffect"), "effect");
        fxtest::ExpectFloats(recorder->floats["Fade_Alpha"], {0.25f});
        // No wipe; the box centre.
        fxtest::ExpectFloats(recorder->floats["fade_pos"], {0.0f, 0.0f, 24.0f, 16.0f});
    };
    // Clip planes are turned on before the frame. The shadow and letter passes must see them off,
    // and the device must have them back at 3 afterwards.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3);
    RunFrame(light, {object});
    EXPECT_EQ(light.Techniques(), (Techniques{"Background", "Shadow", "MainColorFill"}));
    EXPECT_EQ(light.passes[1].clipPlanes, 0u);
    EXPECT_EQ(light.passes[2].clipPlanes, 0u);
    DWORD after = 0;
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &after);
    EXPECT_EQ(after, 3u);
    ASSERT_EQ(shifts.size(), 3u);
    // Direction 90 degrees is (0, 1): the shadow moves 4 texels of 16 up the picture.
    fxtest::ExpectFloats(shifts[1], {0.0f, -0.25f, 0.0f, 0.0f});
    // Colour 0x00FF8040 holds red in its low byte: 0x40 = 64, 0x80 = 128, 0xFF = 255. Translucency
    // 40 gives alpha 255 x (1 - 0.40) = 153.
    fxtest::ExpectFloats(colours[1], {64.0f / 255.0f, 128.0f / 255.0f, 1.0f, 153.0f / 255.0f});
    fxtest::ExpectFloats(shifts[2], {0.0f, 0.0f, 0.0f, 0.0f});
    // The letters' colour 0x000000FF uploads as pure red at full alpha and with no shift.
    fxtest::ExpectFloats(colours[2], {1.0f, 0.0f, 0.0f, 1.0f});
}

TEST_F(Text2DPasses, MissingPicturesSkipTheirPasses)
{
    struct Case {
        const char* what;
        std::vector<DS_ImageFileLink> images;
        Techniques drawn;
    };
    const DS_ImageFileLink empty{u"nothing.png", 9};
    // A link with no frame set counts as no picture. Without the effect and box pictures the
    // background pass is skipped, and with no images no pass is drawn at all.
    const Case cases[] = {
        {"a text image without frames shows only the background", {empty, kEffectLink, kBoxLink}, {"Background"}},
        {"only the text image draws no background", {kTextLink}, {"MainColorFill"}},
        {"no images draw nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        light.passes.clear();
        ZQI_2DTex text;
        Place(text, c.images);
        RunFrame(light, {Build(text)});
        EXPECT_EQ(light.Techniques(), c.drawn);
    }
}

TEST_F(Text2DPasses, PictureFillUploadsZeroScaleAndNoPictureWhereItHasNoneToDivideBy)
{
    const ComPtr<IDirect3DTexture9> fill = SolidTexture(8, 4, 0xFF808080);
    names[fill.Get()] = "fill";
    PutFrames(kFillLink, {fill}, 8, 4, 8, 4);
    const ComPtr<IDirect3DTexture9> stale = SolidTexture(2, 2, 0xFFFFFFFF);
    struct Case {
        const char* what;
        std::vector<DS_ImageFileLink> fillLinks;
        unsigned scale;
        std::vector<float> uploaded;
        std::string picture;
    };
    // Fill mode 1 draws MainTexFill. Only a single fill picture with a non-zero scale uploads a
    // non-zero scale and binds the fill. No picture, two pictures or scale 0 upload zeros, and the
    // first two also leave no picture bound.
    const Case cases[] = {
        {"an 8 x 4 picture at 50 %", {kFillLink}, 50u, {0.25f, 0.5f}, "fill"},
        {"fill scale 0", {kFillLink}, 0u, {0.0f, 0.0f}, "fill"},
        {"no fill picture", {}, 50u, {0.0f, 0.0f}, "none"},
        {"two fill pictures are none", {kFillLink, kFillLink}, 50u, {0.0f, 0.0f}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        light.passes.clear();
        ZQI_2DTex text;
        Place(text, {kTextLink});
        text.fillMode.Assign(1);
        DS_NamedFileLinkData list;
        list.links = c.fillLinks;
        text.fillPicture.Set(list, nullptr);
        text.fillScale.Set(c.scale, nullptr);
        // Another object's picture left bound must not show as this text's fill.
        recorder->SetTexture("Filling", stale.Get());
        RunFrame(light, {Build(text)});
        EXPECT_EQ(light.Techniques(), (Techniques{"MainTexFill"}));
        fxtest::ExpectFloats(recorder->floats["fill_tex_scale"], c.uploaded);
        EXPECT_EQ(recorder->TextureName("Filling"), c.picture);
    }
}

TEST_F(Text2DPasses, WithoutAnEffectNothingIsDrawn)
{
    // Dropping the effect and marking it as failed leaves the text with no effect to draw with, so
    // no pass runs.
    document->Tables().effects.erase(kTextEffect.Key());
    document->Tables().failedEffects.insert(kTextEffect.Key());
    ZQI_2DTex text;
    Place(text, {kTextLink, kEffectLink, kBoxLink});
    RunFrame(light, {Build(text)});
    EXPECT_TRUE(light.passes.empty());
}

class Text2DClock : public Text2DTest {};

TEST_F(Text2DClock, AJumpAdvancesAtMostAFifthOfASecondTimesTheSpeed)
{
    struct Case {
        unsigned speed;
        float advanced;
    };
    // The second update jumps 5 seconds, but the clock advances by at most 0.2 s times speed /
    // 100: speed 100 gives 0.2, 150 gives 0.3, and 0 gives nothing.
    for (const Case& c : {Case{100u, 0.2f}, Case{150u, 0.3f}, Case{0u, 0.0f}}) {
        SCOPED_TRACE(c.speed);
        ZQI_2DTex text;
        text.speed.Set(c.speed, nullptr);
        text.Update(1.0f);  // the first update only starts the clock
        EXPECT_EQ(text.speed.total, 0.0f);
        text.Update(6.0f);
        EXPECT_FLOAT_EQ(text.speed.total, c.advanced);
    }
}

TEST_F(Text2DClock, TheFillPictureMovesAtMostOneFramePerUpdate)
{
    // Three frames of 0.1 s each.
    PutFrames(kFillLink, {SolidTexture(2, 2, 0xFF000000), SolidTexture(2, 2, 0xFF0000FF), SolidTexture(2, 2, 0xFF00FF00)}, 2,
              2, 2, 2, 0.1f);
    struct Case {
        unsigned speed;
        std::vector<UINT> frames;
    };
    // At speed 100: clock 0, 0.15 (one frame over), 0.35 (two more are over: one step),
    // then the step owed, then nothing owed. At speed 0 the clock stands.
    for (const Case& c : {Case{100u, {0, 1, 2, 0, 0}}, Case{0u, {0, 0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.speed);
        ZQI_2DTex text;
        Place(text, {kTextLink});
        text.fillMode.Assign(1);
        DS_NamedFileLinkData list;
        list.links = {kFillLink};
        text.fillPicture.Set(list, nullptr);
        text.speed.Set(c.speed, nullptr);
        DS_SafePtr<DS_ABObj> object = Build(text);
        ZQI_2DTex& clone = Clone(object);
        std::vector<UINT> seen;
        for (float t : {0.0f, 0.15f, 5.0f, 5.0f, 5.0f}) {
            object->Update(t);
            // The frame index is read from the clone the object updates, not from text.
            seen.push_back(clone.resources.fillSet.currentFrame);
        }
        EXPECT_EQ(seen, c.frames);
    }
}

}  // namespace
