// The slide show's schedule: fades, changes, wrapping, slide modes, jumps, and what the
// leaving and entering slides are told. Runs without a device: the fade amount is read back.
#include "player/slides/slide_show.h"

#include <algorithm>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "player/slides/slide_fixtures.h"
#include "player/slides/project_loading.h"

namespace {

using namespace slidefix;

class SlideShow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSlideTestClasses(); }

    // A built show of slides with the given times, each with one object.
    static std::unique_ptr<DS_SlideShow_Light> Show(const std::vector<SlideTimes>& times)
    {
        std::vector<Bytes> slides;
        for (const SlideTimes& t : times) slides.push_back(SlideRecord(t, {ObjectRecord()}));
        const Bytes bytes = ShowRecord(slides);
        ArchiveReader reader(bytes.data(), bytes.size());
        auto show = ReadSlideShow(reader.Archive());
        for (auto& slide : show->slides) slide->Build();
        return show;
    }
};

struct Step {
    float t;
    int slide;
    float alpha;
};

void Play(DS_SlideShow_Light& show, const std::vector<Step>& steps)
{
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        show.Update(s.t);
        EXPECT_EQ(show.CurrentIndex(), s.slide);
        EXPECT_NEAR(show.FadeAlpha(), s.alpha, 1e-3f);
    }
}

TEST_F(SlideShow, TwoSlidesFadeThroughBlackAndWrap)
{
    auto show = Show({{}, {}});
    const float t0 = 100.0f;
    Play(*show, {
                   {t0, 0, 0.0f},              // the first slide starts fully visible
                   {t0 + 5.0f, 0, 0.0f},
                   {t0 + 10.0f, 0, 0.0f},
                   {t0 + 10.5f, 0, 0.5f},      // fading out
                   {t0 + 11.0f, 0, 1.0f},      // black, not yet changed
                   {t0 + 11.02f, 1, 1.0f},     // the change: the new slide starts black
                   {t0 + 11.52f, 1, 0.5f},
                   {t0 + 12.02f, 1, 0.0f},
                   {t0 + 22.52f, 1, 0.5f},
                   {t0 + 23.04f, 0, 1.0f},     // wraps, and the first slide now fades in too
                   {t0 + 23.54f, 0, 0.5f},
               });
}

TEST_F(SlideShow, ObjectsRunOnSlideTimeAndOnlyTheShownSlideIsOn)
{
    auto show = Show({{}, {}});
    show->Update(50.0f);
    DS_SlideContainer& first = *show->slides[0];
    DS_SlideContainer& second = *show->slides[1];
    show->Update(53.0f);
    auto& object = dynamic_cast<PlainObject&>(*first.visualObjects[0]);
    EXPECT_FLOAT_EQ(object.lastClock, 4.0f);  // slide time starts one fade-in before t0
    EXPECT_FLOAT_EQ(Layer(first).cameraTime, 4.0f);
    show->Update(61.5f);
    EXPECT_EQ(show->CurrentSlide(), &second);
    EXPECT_FALSE(first.visualObjects[0]->enabled);
    EXPECT_TRUE(second.visualObjects[0]->enabled);
    // The leaving layer pops its viewport state and hands its targets to the entering one
    // before that is made live, so that making them live keeps them.
    const std::vector<std::string>& leaving = Layer(first).log;
    ASSERT_GE(leaving.size(), 2u);
    EXPECT_EQ(leaving[leaving.size() - 2], "pop");
    EXPECT_EQ(leaving.back(), "targets taken");
    EXPECT_EQ(Layer(second).log, (std::vector<std::string>{"init", "viewport", "take targets", "restart", "states"}));
}

TEST_F(SlideShow, ASingleSlideNeverFadesOrChanges)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto show = Show({{0.5f, 0.5f, 0.5f, mode}});
        Play(*show, {{10.0f, 0, 0.0f}, {10.2f, 0, 0.0f}, {11.2f, 0, 0.0f}, {30.0f, 0, 0.0f}});
    }
}

TEST_F(SlideShow, ModeOneFadesInThenStays)
{
    auto show = Show({{1.0f, 1.0f, 1.0f, 0}, {1.0f, 1.0f, 1.0f, 1}});
    Play(*show, {{0.0f, 0, 0.0f},
                {2.1f, 1, 1.0f},
                {2.6f, 1, 0.5f},
                {3.1f, 1, 0.0f},
                {100.0f, 1, 0.0f}});
}

TEST_F(SlideShow, SelectSlideFadesInAndTheShowGoesOnFromThere)
{
    auto show = Show({{}, {}, {}});
    show->Update(0.0f);
    show->SelectSlide(1);
    EXPECT_EQ(show->nextSlide, 2);
    Play(*show, {{0.5f, 1, 0.5f}, {1.0f, 1, 0.0f}, {12.1f, 2, 1.0f}});
    show->SelectSlide(2);
    EXPECT_EQ(show->nextSlide, 0);
    EXPECT_EQ(Layer(*show->slides[1]).log.back(), "targets taken") << "a jump away hands the targets on too";
    // The current slide selected again restarts its fade-in and keeps its targets.
    show->Update(20.0f);
    Layer(*show->slides[2]).log.clear();
    show->SelectSlide(2);
    EXPECT_EQ(Layer(*show->slides[2]).log, (std::vector<std::string>{"restart", "states"}));
    Play(*show, {{20.5f, 2, 0.5f}, {32.1f, 0, 1.0f}});
    show->SelectSlide(3);
    EXPECT_EQ(show->CurrentIndex(), 0);
}

TEST_F(SlideShow, ZeroFadeTimesCutStraightThrough)
{
    auto show = Show({{0.0f, 0.0f, 2.0f, 0}, {0.0f, 0.0f, 2.0f, 0}});
    Play(*show, {{0.0f, 0, 0.0f}, {2.0f, 0, 0.0f}, {2.1f, 1, 0.0f}, {4.2f, 0, 0.0f}});
}

TEST_F(SlideShow, SlidesWithoutLengthStillRunATenthOfASecondAndShow)
{
    // Times that add up to nothing or less: each slide is held, visible, for a tenth of a
    // second rather than changed (and its layer remade) on every frame.
    struct Case {
        const char* name;
        SlideTimes times;
        bool alwaysVisible;
    } const cases[] = {
        {"no fades, no hold", {0.0f, 0.0f, 0.0f, 0}, true},
        {"negative fade-out and hold", {0.0f, -1.0f, -1.0f, 0}, true},
        {"a fade-out alone, shorter than the floor", {0.0f, 0.04f, 0.0f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto show = Show({c.times, c.times, c.times});
        const int frames = 120;  // two seconds at 60 frames a second
        int changes = 0, shortestRun = frames, run = 0, last = -1;
        for (int f = 0; f < frames; ++f) {
            show->Update(float(f) / 60.0f);
            const int now = show->CurrentIndex();
            if (now != last && last >= 0) {
                ++changes;
                shortestRun = std::min(shortestRun, run);
                run = 0;
            }
            last = now;
            ++run;
            if (c.alwaysVisible) {
                EXPECT_EQ(show->FadeAlpha(), 0.0f) << f;
            }
        }
        EXPECT_GE(changes, 15);  // the show still goes round
        EXPECT_LE(changes, 20);
        EXPECT_GE(shortestRun, 6);
        // Each change remade the entering layer once, no more.
        int remade = 0;
        for (const auto& slide : show->slides)
            remade += int(std::count(Layer(*slide).log.begin(), Layer(*slide).log.end(), std::string("states")));
        EXPECT_EQ(remade, changes + 1);
    }
}

TEST_F(SlideShow, SlidesAtTheFloorOrLongerKeepTheirStoredTimes)
{
    // A tenth of a second exactly, fade-out included: it fades out and leaves as stored.
    auto show = Show({{0.0f, 0.05f, 0.05f, 0}, {0.0f, 0.05f, 0.05f, 0}});
    Play(*show, {{0.0f, 0, 0.0f}, {0.05f, 0, 0.0f}, {0.075f, 0, 0.5f}, {0.1f, 0, 1.0f}, {0.11f, 1, 0.0f}});
}

TEST_F(SlideShow, StoredTimesThatAreNoNumbersStillGiveAFadeInRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto show = Show({{nan, -1.0f, nan, 0}, {-2.0f, 0.0f, 1.0f, 0}});
    for (float t : {0.0f, 0.5f, 1.0f, 5.0f, 9.0f}) {
        show->Update(t);
        EXPECT_GE(show->FadeAlpha(), 0.0f);
        EXPECT_LE(show->FadeAlpha(), 1.0f);
    }
}

TEST_F(SlideShow, SavesEverySlideAndThePlaylist)
{
    const Bytes bytes = ShowRecord({SlideRecord({2.0f, 3.0f, 4.0f, 1}, {ObjectRecord()}), SlideRecord({})},
                                   {AudioRecord(1, "one", 0), AudioRecord(2, "two", 40)});
    ArchiveReader reader(bytes.data(), bytes.size());
    auto show = ReadSlideShow(reader.Archive());
    for (auto& slide : show->slides) slide->Build();
    const Bytes saved = SaveToBytes(*show);
    ArchiveReader again(saved.data(), saved.size());
    auto copy = ReadSlideShow(again.Archive());
    ASSERT_EQ(copy->slides.size(), 2u);
    EXPECT_EQ(copy->slides[0]->Hold(), 4.0f);
    EXPECT_EQ(copy->slides[0]->visualDescriptions.size(), 1u);
    ASSERT_EQ(copy->playlist.size(), 2u);
    EXPECT_EQ(copy->playlist[0]->volume.value, 100u);
    EXPECT_EQ(copy->playlist[1]->volume.value, 40u);
    EXPECT_EQ(copy->playlist[1]->name, u"two");
}

}  // namespace
