// The picture texts' passes with a recording effect: the picture under the text, the shadow's
// colour and shift, what a short picture list draws, the glow that never switches a layer, the
// scrolling text's offset through a cycle and its quad, and the effect link every text draws
// with.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "picture_text_fixture.h"

namespace {

using namespace picturetest;

// What the effect held when a pass was drawn.
struct PassUploads {
    // Name of the technique the pass drew with.
    std::string technique;
    // Label from the names map for the texture bound to "Texture".
    std::string texture;
    // The "Shift" floats as uploaded for the pass: u first, then v.
    std::vector<float> shift;
};

class PictureTextPasses : public PictureTextTest {
protected:
    void SetUp() override
    {
        PictureTextTest::SetUp();
        // The recorder stands in for effect 198 of the module, so every text pass is recorded
        // through it.
        recorder = InstallRecorder(kPictureTextEffect);
        // Each frame's texture is mapped to a label so that passes read as "text" or "under". The
        // text picture is 200 x 40 on a 256 x 64 texture, and the shadow's texel shift is measured
        // against that texture.
        names[PutFrames(kTextPicture, {SolidTexture(8, 8, 0xFFFFFFFF)}, 200, 40, 256, 64).frames[0].Get()] = "text";
        names[PutFrames(kUnderPicture, {SolidTexture(8, 8, 0xFF00FF00)}, 8, 8, 8, 8).frames[0].Get()] = "under";
        // The recorder is read inside each pass, because the values it holds are overwritten by
        // the next pass.
        light.onPass = [this] {
            seen.push_back({light.passes.back().technique, recorder->TextureName("Texture"), recorder->floats["Shift"]});
        };
    }

    // Draws the object alone as the compositor does, and answers the layers left.
    int Frame(const DS_SafePtr<DS_ABObj>& object)
    {
        // All three records are cleared first so that a frame reports only its own passes and
        // layer switches.
        seen.clear();
        light.passes.clear();
        light.switches = 0;
        return RunFrame(light, {object});
    }

    ComPtr<fxtest::RecordingEffect> recorder;
    std::vector<PassUploads> seen;
};

void ExpectPasses(const std::vector<PassUploads>& seen, const std::vector<PassUploads>& expected)
{
    // The sizes must match before the loop, or indexing expected could run past its end.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].technique, expected[i].technique);
        EXPECT_EQ(seen[i].texture, expected[i].texture);
        fxtest::ExpectFloats(seen[i].shift, expected[i].shift);
    }
}

TEST_F(PictureTextPasses, TheUnderPictureThenTheShadowShiftedAlongItsDirectionThenTheText)
{
    struct Case {
        unsigned degrees;
        float u, v;
    };
    // 4 texels on a 256 x 64 texture: 4 / 256 in u, 4 / 64 in v (against the direction's y).
    for (const Case& c : {Case{0, 4.0f / 256, 0}, Case{90, 0, -4.0f / 64}, Case{180, -4.0f / 256, 0}}) {
        SCOPED_TRACE(c.degrees);
        DS_StaticText text;
        Place(text, {kTextPicture, kUnderPicture});
        text.block.shadowOn.Assign(1);
        // Red sits in the stored colour's low byte, so the upload below is red 64, green 128, blue
        // 255, and its alpha is 153 from 40 % translucency.
        text.block.shadowColour.colour.Assign(0x00FF8040u);  // blue 255, green 128, red 64
        text.block.shadowColour.translucency.Set(40u, nullptr);
        text.block.shadowDistance.Assign(4u);
        text.block.shadowDirection.Set(c.degrees, nullptr);
        const DS_SafePtr<DS_ABObj> object = Build(text);
        object->Update(0.0f);
        EXPECT_EQ(Frame(object), 0);
        // The under-picture is drawn first, then the shadow, then the unshifted text.
        ExpectPasses(seen, {{"Main", "under", {0, 0}}, {"Shadow", "text", {c.u, c.v}}, {"Main", "text", {0, 0}}});
        // Color keeps its last upload, which is the shadow's, because the main passes do not set
        // it.
        fxtest::ExpectFloats(recorder->floats["Color"], {64.0f / 255, 128.0f / 255, 1.0f, 153.0f / 255});
    }
}

TEST_F(PictureTextPasses, AShortPictureListDrawsWhatItHas)
{
    struct Case {
        const char* what;
        std::vector<DS_ImageFileLink> pictures;
        int shadow;
        std::vector<PassUploads> passes;
    };
    // With no shadow the shadow pass is dropped, with one picture the under-picture pass is
    // dropped, and with none nothing is drawn at all.
    const Case cases[] = {
        {"no shadow: the under-picture and the text", {kTextPicture, kUnderPicture}, 0,
         {{"Main", "under", {0, 0}}, {"Main", "text", {0, 0}}}},
        {"one picture: no under-picture pass", {kTextPicture}, 1,
         {{"Shadow", "text", {0, 0}}, {"Main", "text", {0, 0}}}},
        {"no pictures: nothing", {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DS_StaticText text;
        Place(text, c.pictures);
        text.block.shadowOn.Assign(c.shadow);
        const DS_SafePtr<DS_ABObj> object = Build(text);
        object->Update(0.0f);
        EXPECT_EQ(Frame(object), 0);
        ExpectPasses(seen, c.passes);
    }
}

TEST_F(PictureTextPasses, AGlowThatWouldReadThePictureBelowSwitchesNoLayerAndTheFrameFinishes)
{
    DS_StaticText still;
    DS_TextLink link;
    DS_ScrollingTex scrolling;
    // The link and the scrolling text are cast to the base so that one loop covers all three
    // kinds.
    for (DS_StaticText* text : {&still, static_cast<DS_StaticText*>(&link), static_cast<DS_StaticText*>(&scrolling)}) {
        Place(*text, {kTextPicture, kUnderPicture});
        text->params.glowMode.Assign(2);
        // Glow mode 2 must not ask for the picture below, announce a layer or switch one, yet the
        // text passes must still draw.
        EXPECT_EQ(text->NeedsBackground(), 0);
        const DS_SafePtr<DS_ABObj> object = Build(*text, ZQI_Timing::kOn, 1.0f, 10.0f);
        object->Update(0.0f);
        EXPECT_EQ(object->LayerCount(), 0);
        EXPECT_EQ(Frame(object), 0) << "no layer announced is left open";
        EXPECT_EQ(light.switches, 0);
        EXPECT_FALSE(seen.empty());
    }
}

TEST_F(PictureTextPasses, EveryTextDrawsWithTheModulesEffect198WhateverLinkItStored)
{
    DS_TextLink link;
    Place(link, {kTextPicture});
    // A stored link to effect 1000 is replaced in the runtime clone by 198, while the description
    // keeps 1000.
    link.params.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    const DS_SafePtr<DS_ABObj> object = Build(link);
    EXPECT_EQ(Played<DS_TextLink>(object).params.effectLink.Key(), kPictureTextEffect.Key());
    EXPECT_EQ(link.params.effectLink.id, 1000) << "the description keeps what it stored";
    object->Update(0.0f);
    Frame(object);
    ExpectPasses(seen, {{"Main", "text", {0, 0}}});
}

// A scrolling text in a 32 x 32 box over a 64 x 16 picture on a 64 x 64 texture: the picture
// fills its texture's width and a quarter of its height; the box is twice the picture high
// (vertical extent 0.5) and half the picture wide (horizontal extent 0.5).
class ScrollingPasses : public PictureTextPasses {
protected:
    void SetUp() override
    {
        PictureTextPasses::SetUp();
        // A 64 x 16 picture on a 64 x 64 texture gives the picture a v share of 16/64 = 0.25 and a
        // u share of 1.
        names[PutFrames(kTextPicture, {SolidTexture(8, 8, 0xFFFFFFFF)}, 64, 16, 64, 64).frames[0].Get()] = "text";
    }

    DS_SafePtr<DS_ABObj> Scrolling(int direction, float cycle)
    {
        DS_ScrollingTex text;
        Place(text, {kTextPicture, kUnderPicture});
        // The box is centred at (24, 24) and spans (8, 8) to (40, 40).
        text.quad.SetFromCentre(32.0f, 32.0f, D3DXVECTOR3(24.0f, 24.0f, 0.0f));
        text.direction.Assign(direction);
        return Build(text, ZQI_Timing::kOn, 1.0f, cycle);
    }
};

TEST_F(ScrollingPasses, OneCycleMovesTheTextByTheBoxAndThePictureAndAnOffTimeLineStartsAgain)
{
    struct Case {
        int direction;
        float extent, speed, start, end;
    };
    // One cycle travels the extent plus the picture's share of its texture. Vertically that is 0.5
    // + 0.25 = 0.75, so over 10 s the speed is 0.075. Horizontally it is 0.5 + 1 = 1.5, giving
    // 0.15. Directions 0 and 2 run from +extent downwards; 1 and 3 run the reverse way.
    const Case cases[] = {
        {0, 0.5f, -0.075f, 0.5f, -0.25f},
        {1, 0.5f, 0.075f, -0.25f, 0.5f},
        {2, 0.5f, -0.15f, 0.5f, -1.0f},
        {3, 0.5f, 0.15f, -1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        const DS_SafePtr<DS_ABObj> object = Scrolling(c.direction, 10.0f);
        DS_ScrollingTex& played = Played<DS_ScrollingTex>(object);
        EXPECT_FLOAT_EQ(played.extent, c.extent);
        EXPECT_FLOAT_EQ(played.offset, c.start);
        float t = 0.0f;
        object->Update(t);
        // Fifty steps of 0.2 s make one full 10 s cycle.
        for (int step = 0; step < 50; ++step) object->Update(t += 0.2f);
        EXPECT_NEAR(played.scrollSpeed, c.speed, 1e-6f);
        EXPECT_NEAR(played.offset, c.end, 1e-4f);

        Frame(object);
        // Directions below 2 scroll in v, so the offset goes in Shift's second value; otherwise it
        // goes in the first.
        const bool vertical = c.direction < 2;
        ExpectPasses(seen, {{"Main", "text", {vertical ? 0.0f : played.offset, vertical ? played.offset : 0.0f}}});

        // Turning the time line off must put the offset back at the start, and keep it there on
        // later updates.
        Line(object).state = ZQI_Timing::kOff;
        object->Update(t += 0.2f);
        EXPECT_FLOAT_EQ(played.offset, c.start) << "off: back to the start";
        object->Update(t += 0.2f);
        EXPECT_FLOAT_EQ(played.offset, c.start) << "and held there while off";
    }
}

TEST_F(ScrollingPasses, ATimeLineWithoutACycleKeepsTheStartAndTheQuadSpansTheExtent)
{
    // With a cycle of 0 the offset never moves from its start of 0.5.
    const DS_SafePtr<DS_ABObj> object = Scrolling(0, 0.0f);
    DS_ScrollingTex& played = Played<DS_ScrollingTex>(object);
    for (float t : {0.0f, 0.2f, 0.4f}) object->Update(t);
    EXPECT_FLOAT_EQ(played.offset, 0.5f);
    const std::vector<DX_V::PCT> v = Vertices(object);
    ASSERT_EQ(v.size(), 4u);
    // Corner 1 (8, 40), corner 0 (8, 8), corner 3 (40, 40), corner 2 (40, 8); u over the
    // picture's width, v over the box's extent.
    const float expected[4][4] = {{8, 40, 0, 0.5f}, {8, 8, 0, 0}, {40, 40, 1, 0.5f}, {40, 8, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[k].x, expected[k][0]);
        EXPECT_EQ(v[k].y, expected[k][1]);
        EXPECT_FLOAT_EQ(v[k].u, expected[k][2]);
        EXPECT_FLOAT_EQ(v[k].v, expected[k][3]);
    }
}

}  // namespace

namespace {

using namespace picturetest;

// With no picture the extent is 0, and the offset must still stay finite rather than being divided
// out to infinity or NaN.
TEST_F(ScrollingPasses, WithoutItsPictureTheBoxHasNoExtentAndNothingIsDrawn)
{
    DS_ScrollingTex text;
    Place(text, {});
    text.direction.Assign(0);
    const DS_SafePtr<DS_ABObj> object = Build(text, ZQI_Timing::kOn, 1.0f, 10.0f);
    DS_ScrollingTex& played = Played<DS_ScrollingTex>(object);
    for (float t : {0.0f, 0.2f, 0.4f}) object->Update(t);
    EXPECT_EQ(played.extent, 0.0f);
    EXPECT_TRUE(std::isfinite(played.offset));
    EXPECT_EQ(Frame(object), 0);
    EXPECT_TRUE(seen.empty());
}

}  // namespace
