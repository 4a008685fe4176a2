// The 2D text's window into its picture and its fade table, worked out by hand.
#include <gtest/gtest.h>

#include "objects/text_2d_layout.h"
#include "player/timing/time_line.h"

namespace {

// A 64-texel-wide image in a 128-texel texture (u 0.5), 48 of 64 texels high (v 0.75).
constexpr TextPictureSize kPicture{128.0f, 64.0f, 0.5f, 0.75f};

// The free space is the image share minus the scale: 0.5 - 1.5625 across and 0.75 - 0.5 down.
// Alignment 0 puts the window at the start, 1 at half the free space, and 2 at all of it, so an
// end-aligned window starts at u -1.0625 and v 0.25.
TEST(TextLayout, AlignmentPlacesTheWindowAtTheStartCentreOrEndOfTheFreeSpace)
{
    // A 200 x 32 box: scaleU 200 / 128 = 1.5625, scaleV 32 / 64 = 0.5.
    struct Case {
        int horizontal, vertical;
        float offU, offV;
    };
    for (const Case& c : {Case{0, 0, 0.0f, 0.0f}, Case{1, 1, (0.5f - 1.5625f) / 2.0f, (0.75f - 0.5f) / 2.0f},
                          Case{2, 2, 0.5f - 1.5625f, 0.75f - 0.5f}, Case{2, 0, 0.5f - 1.5625f, 0.0f},
                          Case{0, 2, 0.0f, 0.75f - 0.5f}}) {
        SCOPED_TRACE(testing::Message() << c.horizontal << ", " << c.vertical);
        TextLayout layout;
        ComputeTextLayout(layout, 200.0f, 32.0f, kPicture, c.horizontal, c.vertical);
        EXPECT_FLOAT_EQ(layout.scaleU, 1.5625f);
        EXPECT_FLOAT_EQ(layout.scaleV, 0.5f);
        EXPECT_FLOAT_EQ(layout.offU, c.offU);
        EXPECT_FLOAT_EQ(layout.offV, c.offV);
    }
}

// A picture of zero width, or of zero height, leaves every field as it was given.
TEST(TextLayout, APictureOfNoSizeLeavesTheLayoutAsItWas)
{
    TextLayout layout{2.0f, 3.0f, 0.25f, 0.5f};
    ComputeTextLayout(layout, 200.0f, 32.0f, TextPictureSize{0.0f, 64.0f, 1.0f, 1.0f}, 1, 1);
    ComputeTextLayout(layout, 200.0f, 32.0f, TextPictureSize{128.0f, 0.0f, 1.0f, 1.0f}, 1, 1);
    EXPECT_EQ(layout.scaleU, 2.0f);
    EXPECT_EQ(layout.scaleV, 3.0f);
    EXPECT_EQ(layout.offU, 0.25f);
    EXPECT_EQ(layout.offV, 0.5f);
}

TEST(TextFades, EveryKindAtLevelQuarterFadingInAndOut)
{
    // offU 0.1, offV 0.05, scaleU 0.5, scaleV 0.4, u 0.3, v 0.2: at level 0.25 a value is
    // 0.75 x its start plus 0.25 x the neutral end.
    const TextLayout layout{0.5f, 0.4f, 0.1f, 0.05f};
    const TextPictureSize picture{100.0f, 100.0f, 0.3f, 0.2f};
    // left = 0.75 x (0.1 - 0.3) = -0.15, right = 0.75 x 0.6 = 0.45, above = 0.75 x (0.05 - 0.2) =
    // -0.1125, below = 0.75 x 0.45 = 0.3375.
    const float left = 0.75f * (0.1f - 0.3f), right = 0.75f * (0.1f + 0.5f);
    const float above = 0.75f * (0.05f - 0.2f), below = 0.75f * (0.05f + 0.4f);
    struct Case {
        int kind;
        bool fadingIn;
        float alpha;
        D3DXVECTOR2 shift, wipe;
    };
    const D3DXVECTOR2 none{0.0f, 0.0f};
    // Kind 0 is neutral and kind 1 sets alpha to the level. Kinds 2 and 3 shift along u and kinds
    // 4 and 5 along v, each pair taking opposite ends, and swapping them between fading in and
    // fading out. Kinds 6, 7 and 8 wipe v, u or both at 1 - 0.25 = 0.75. Kind 9 and kind -1 are
    // neutral.
    const Case cases[] = {
        {0, true, 1.0f, none, none},
        {0, false, 1.0f, none, none},
        {1, true, 0.25f, none, none},
        {1, false, 0.25f, none, none},
        {2, true, 1.0f, {left, 0.0f}, none},
        {2, false, 1.0f, {right, 0.0f}, none},
        {3, true, 1.0f, {right, 0.0f}, none},
        {3, false, 1.0f, {left, 0.0f}, none},
        {4, true, 1.0f, {0.0f, below}, none},
        {4, false, 1.0f, {0.0f, above}, none},
        {5, true, 1.0f, {0.0f, above}, none},
        {5, false, 1.0f, {0.0f, below}, none},
        {6, true, 1.0f, none, {0.0f, 0.75f}},
        {6, false, 1.0f, none, {0.0f, 0.75f}},
        {7, true, 1.0f, none, {0.75f, 0.0f}},
        {7, false, 1.0f, none, {0.75f, 0.0f}},
        {8, true, 1.0f, none, {0.75f, 0.75f}},
        {8, false, 1.0f, none, {0.75f, 0.75f}},
        {9, true, 1.0f, none, none},
        {9, false, 1.0f, none, none},
        {-1, true, 1.0f, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.fadingIn ? " in" : " out"));
        // The other direction's kind must not leak into this one.
        const FadeTable table = c.fadingIn ? MakeFadeTable(layout, picture, c.kind, 1) : MakeFadeTable(layout, picture, 2, c.kind);
        // The level passed to FadeAt is 0.25 for every case.
        const FadeValues v = FadeAt(table, c.fadingIn ? ZQI_Timing::kFadingIn : ZQI_Timing::kFadingOut, 0.25f);
        EXPECT_FLOAT_EQ(v.alpha, c.alpha);
        EXPECT_NEAR(v.shift.x, c.shift.x, 1e-6f);
        EXPECT_NEAR(v.shift.y, c.shift.y, 1e-6f);
        EXPECT_NEAR(v.wipe.x, c.wipe.x, 1e-6f);
        EXPECT_NEAR(v.wipe.y, c.wipe.y, 1e-6f);
    }
}

TEST(TextFades, OnAndOffStatesAndTheEndOfAFadeAreNeutral)
{
    const FadeTable table = MakeFadeTable(TextLayout{}, kPicture, 2, 8);
    for (int state : {ZQI_Timing::kOn, ZQI_Timing::kOff}) {
        const FadeValues v = FadeAt(table, state, 0.0f);
        EXPECT_EQ(v.alpha, 1.0f);
        EXPECT_EQ(v.shift.x, 0.0f);
        EXPECT_EQ(v.wipe.y, 0.0f);
    }
    // At level 1 a fade has reached its neutral end. Fading out at level 0 puts kind 8's wipe at 1
    // - 0 = 1.
    EXPECT_EQ(FadeAt(table, ZQI_Timing::kFadingIn, 1.0f).shift.x, 0.0f);
    EXPECT_EQ(FadeAt(table, ZQI_Timing::kFadingOut, 1.0f).wipe.x, 0.0f);
    EXPECT_EQ(FadeAt(table, ZQI_Timing::kFadingOut, 0.0f).wipe.x, 1.0f);
}

}  // namespace
