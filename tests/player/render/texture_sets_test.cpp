// Frame cycling of multi-frame texture sets, and the first texture of a link's set.
#include <gtest/gtest.h>

#include <vector>

#include "player/render/link_texture_set.h"
#include "player/render/render_device_fixture.h"
#include "player/render/texture_frame_set.h"

namespace {

struct FrameStep {
    float t;
    UINT frame;
    float start;
};

// Frames last 1, 0.5 and 2 seconds.
const std::vector<float> kTimes{1.0f, 0.5f, 2.0f};

// Calls step(set, t) for each row and checks the frame and its start after it.
template <class Set, class Step, size_t N>
void ExpectSteps(Set& set, Step step, const FrameStep (&steps)[N])
{
    for (const FrameStep& s : steps) {
        step(set, s.t);
        EXPECT_EQ(set.currentFrame, s.frame) << "t " << s.t;
        EXPECT_EQ(set.frameStart, s.start) << "t " << s.t;
    }
}

TEST(LinkTextureSetTest, AdvanceFrameStepsOnceAndRestartsTheFrameAtT)
{
    LinkTextureSet set;
    set.frameTimes = kTimes;
    const FrameStep steps[] = {
        {0.5f, 0, 0.0f},   // within frame 0
        {1.0f, 0, 0.0f},   // exactly its time: not yet over
        {1.25f, 1, 1.25f}, // over: next frame starts now
        {1.5f, 1, 1.25f},
        {1.875f, 2, 1.875f},
        {40.0f, 0, 40.0f}, // far ahead: one step only, the overshoot dropped
        {41.5f, 1, 41.5f},
        {30.0f, 1, 30.0f}, // backwards: the frame restarts there, same index
    };
    ExpectSteps(set, [](auto& x, float t) { x.AdvanceFrame(t); }, steps);

    LinkTextureSet still;
    still.frameStart = 2.0f;
    still.AdvanceFrame(5.0f);
    still.AdvanceFrame(1.0f);
    EXPECT_EQ(still.currentFrame, 0u);
    EXPECT_EQ(still.frameStart, 1.0f);
}

TEST(TextureFrameSetTest, StepForwardCarriesTheOvershootSoLateCallsCatchUp)
{
    TextureFrameSet set;
    set.durations = kTimes;
    const FrameStep steps[] = {
        {0.5f, 0, 0.0f},
        {1.25f, 1, 1.0f},  // start moves by the duration, not to t
        {10.0f, 2, 1.5f},  // far ahead: one frame a call...
        {10.0f, 0, 3.5f},  // ...catching up
        {10.0f, 1, 4.5f},
        {10.0f, 2, 5.0f},
        {10.0f, 0, 7.0f},
        {10.0f, 1, 8.0f},
        {10.0f, 2, 8.5f},
        {10.0f, 2, 8.5f},  // caught up: 1.5 s into a 2 s frame
        {8.5f, 2, 8.5f},   // not later than the start: restart there
        {4.0f, 2, 4.0f},   // backwards: same index, new start
    };
    ExpectSteps(set, [](auto& x, float t) { x.StepForward(t); }, steps);
    set.Rewind();
    EXPECT_EQ(set.currentFrame, 0u);
    EXPECT_EQ(set.frameStart, 0.0f);
}

TEST(TextureFrameSetTest, StepBackwardWrapsFromTheFirstFrameToTheLast)
{
    TextureFrameSet set;
    set.durations = kTimes;
    const FrameStep steps[] = {
        {1.25f, 2, 1.0f},  // frame 0 over: back to the last frame
        {3.0f, 2, 1.0f},
        {3.25f, 1, 3.0f},  // frame 2 (2 s) over
        {3.75f, 0, 3.5f},  // frame 1 (0.5 s) over
        {3.75f, 0, 3.5f},
    };
    ExpectSteps(set, [](auto& x, float t) { x.StepBackward(t); }, steps);

    TextureFrameSet none;
    none.StepBackward(3.0f);
    none.StepForward(3.0f);
    EXPECT_EQ(none.currentFrame, 0u);
    EXPECT_EQ(none.frameStart, 0.0f);
}

TEST(TextureFrameSetTest, AnIndexBeyondShortenedTimesStaysInRange)
{
    TextureFrameSet frames;
    frames.durations = {1.0f, 1.0f};
    frames.currentFrame = 7;
    frames.StepForward(5.0f);
    EXPECT_LT(frames.currentFrame, 2u);

    LinkTextureSet link;
    link.frameTimes = {1.0f};
    link.currentFrame = 3;
    link.AdvanceFrame(5.0f);
    EXPECT_EQ(link.currentFrame, 0u);
}

class LinkTextureSetDeviceTest : public rendertest::RenderDeviceTest {};

TEST_F(LinkTextureSetDeviceTest, FirstTextureOfAnEmptySetIsNothingOfSizeZero)
{
    LinkTextureSet set;
    set.width = 320;  // sizes left from a failed fill do not leak out
    set.height = 200;
    set.aspect = 0.625f;
    TextureRef first = set.GetFirstTexture();
    EXPECT_FALSE(first.texture);
    EXPECT_EQ(first.width, 0u);
    EXPECT_EQ(first.height, 0u);
    EXPECT_EQ(first.aspect, 1.0f);

    set.frames.push_back(SolidTexture(2, 2, 0xFFFFFFFF));
    set.frames.push_back(SolidTexture(2, 2, 0xFF000000));
    first = set.GetFirstTexture();
    EXPECT_EQ(first.texture.Get(), set.frames[0].Get());
    EXPECT_EQ(first.width, 320u);
    EXPECT_EQ(first.height, 200u);
    EXPECT_EQ(first.aspect, 0.625f);
    // The answer holds a reference of its own.
    set.frames.clear();
    EXPECT_EQ(PixelOf(first.texture.Get(), 0, 0), 0xFFFFFFFFu);
}

} // namespace
