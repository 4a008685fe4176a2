// Slides: every stored version of the body, cuts and unknown classes, GUID sharing at Build
// and saving from the runtime objects afterwards.
#include "player/slides/slide_container.h"

#include <gtest/gtest.h>

#include "player/slides/slide_fixtures.h"

namespace {

using namespace slidefix;
using timingfix::ExpectEveryCutFails;

// Registers the player readers and the test classes once, before the suite's first test.
class Slides : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSlideTestClasses(); }
};

// Reads one slide body of the given version and also checks that the body was used up to its last
// byte.
std::unique_ptr<DS_SlideContainer> ReadSlide(const Bytes& body, std::uint32_t version)
{
    ArchiveReader reader(body.data(), body.size());
    auto slide = std::make_unique<DS_SlideContainer>();
    slide->Read(reader.Archive(), version);
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    return slide;
}

// Versions 1 to 4 store the mode as 0 and the times as integers (2, 1, 5); versions 5 and 6 store
// a mode of 1 and float times. Versions 3 to 5 carry an extra dword after the text. Version 3
// reads it as 15 * 100 = 1500, versions 4 and 5 keep 15, and the other versions get 1000. Version
// 1 has no non-visual list.
TEST_F(Slides, EveryStoredVersionReadsItsOwnLayout)
{
    const Bytes intTimes = Cat({Le32(2), Le32(1), Le32(5)});
    const Bytes floatTimes = Cat({Le32(1), F32(2.5f), F32(1.5f), F32(5.25f)});
    const Bytes head = Cat({Le32(7), WStr("text")});
    const Bytes layer = Cat({WStr("FakeRootLayer"), Le32(1)});
    const Bytes visual = Records({ObjectRecord()});
    const Bytes nonVisual = Records({ObjectRecord(), ObjectRecord()});
    struct Case {
        std::uint32_t version;
        Bytes body;
        int mode;
        float fadeIn, fadeOut, hold;
        std::uint32_t legacyTime;
        std::size_t nonVisualCount;
    };
    const Case cases[] = {
        {1, Cat({intTimes, head, layer, visual}), 0, 2.0f, 1.0f, 5.0f, 1000, 0},
        {2, Cat({intTimes, head, layer, visual, nonVisual}), 0, 2.0f, 1.0f, 5.0f, 1000, 2},
        {3, Cat({intTimes, head, Le32(15), layer, visual, nonVisual}), 0, 2.0f, 1.0f, 5.0f, 1500, 2},
        {4, Cat({intTimes, head, Le32(15), layer, visual, nonVisual}), 0, 2.0f, 1.0f, 5.0f, 15, 2},
        {5, Cat({floatTimes, head, Le32(15), layer, visual, nonVisual}), 1, 2.5f, 1.5f, 5.25f, 15, 2},
        {6, Cat({floatTimes, head, layer, visual, nonVisual}), 1, 2.5f, 1.5f, 5.25f, 1000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto slide = ReadSlide(c.body, c.version);
        EXPECT_EQ(slide->Mode(), c.mode);
        EXPECT_EQ(slide->FadeIn(), c.fadeIn);
        EXPECT_EQ(slide->FadeOut(), c.fadeOut);
        EXPECT_EQ(slide->Hold(), c.hold);
        EXPECT_EQ(slide->slideValue.value, 7);
        EXPECT_EQ(slide->slideText.value, u"text");
        EXPECT_EQ(slide->legacyTime, c.legacyTime);
        EXPECT_EQ(slide->visualDescriptions.size(), 1u);
        EXPECT_EQ(slide->nonVisualDescriptions.size(), c.nonVisualCount);
        ASSERT_NE(slide->RootLayer(), nullptr);
    }
}

// Every truncated copy of a valid body must fail. Then each malformed body in the table must throw
// DS_Error, including a count of 0xFFFFFFFF.
TEST_F(Slides, AShortOrWrongBodyFailsTheLoad)
{
    const Bytes body = SlideBody({}, {ObjectRecord()}, {ObjectRecord()});
    ExpectEveryCutFails(body, [](DS_IOF_Archive& ar) { DS_SlideContainer().Read(ar, 6); });

    const Bytes head = Cat({Le32(0), F32(1), F32(1), F32(10), Le32(0), WStr("")});
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"unknown root layer", Cat({head, WStr("NoSuchLayer"), Le32(1), Records({}), Records({})})},
        {"unknown object class",
         Cat({head, WStr("FakeRootLayer"), Le32(1), Le32(1), WStr("NoSuchObject"), Le32(1), Records({})})},
        {"a class that is no scene object",
         Cat({head, WStr("FakeRootLayer"), Le32(1), Le32(1), WStr("ZQI_ContinuesTimeLine"), Le32(1), Records({})})},
        {"a count past the end", Cat({head, WStr("FakeRootLayer"), Le32(1), Le32(0x7FFFFFFF), ObjectRecord()})},
        {"a negative count", Cat({head, WStr("FakeRootLayer"), Le32(1), Le32(0xFFFFFFFF), ObjectRecord()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveReader reader(c.body.data(), c.body.size());
        EXPECT_THROW(DS_SlideContainer().Read(reader.Archive(), 6), DS_Error);
    }
}

// Descriptions 0 and 2 share a non-zero GUID, so Build makes one object for both, with a use count
// of 2. Descriptions with the zero GUID each get their own object. Build empties both description
// lists and calls the layer's init and then its viewport update.
TEST_F(Slides, BuildSharesObjectsByNonZeroGuidOnly)
{
    const GUID shared{0x11, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    auto slide = ReadSlide(SlideBody({}, {ObjectRecord(shared, u"a"), ObjectRecord(), ObjectRecord(shared, u"b"),
                                          ObjectRecord(), ObjectRecord()},
                                     {ObjectRecord(shared)}),
                           6);
    slide->Build();
    EXPECT_TRUE(slide->visualDescriptions.empty());
    EXPECT_TRUE(slide->nonVisualDescriptions.empty());
    ASSERT_EQ(slide->visualObjects.size(), 5u);
    EXPECT_EQ(slide->visualObjects[0].Get(), slide->visualObjects[2].Get());
    EXPECT_EQ(slide->visualObjects[0].UseCount(), 2);
    EXPECT_NE(slide->visualObjects[1].Get(), slide->visualObjects[3].Get());
    EXPECT_NE(slide->visualObjects[3].Get(), slide->visualObjects[4].Get());
    // The first description's settings play the shared object.
    EXPECT_EQ(slide->visualObjects[2]->Description()->name, u"a");
    ASSERT_EQ(slide->nonVisualObjects.size(), 1u);
    EXPECT_EQ(Layer(*slide).log, (std::vector<std::string>{"init", "viewport"}));
}

// After Build the description lists are empty, so this save can only come from the runtime
// objects. Mode, times, names and counts must all read back unchanged.
TEST_F(Slides, ABuiltSlideSavesItsRuntimeObjects)
{
    auto slide = ReadSlide(SlideBody({2.0f, 3.0f, 4.0f, 1}, {ObjectRecord(GUID{}, u"x"), ObjectRecord()},
                                     {ObjectRecord()}),
                           6);
    slide->Build();
    const Bytes saved = SaveToBytes(*slide);
    auto again = ReadSlide(saved, 6);
    EXPECT_EQ(again->Mode(), 1);
    EXPECT_EQ(again->FadeIn(), 2.0f);
    EXPECT_EQ(again->FadeOut(), 3.0f);
    EXPECT_EQ(again->Hold(), 4.0f);
    ASSERT_EQ(again->visualDescriptions.size(), 2u);
    EXPECT_EQ(again->visualDescriptions.front()->name, u"x");
    EXPECT_EQ(again->nonVisualDescriptions.size(), 1u);
}

// SetObjectsActive switches the visual and non-visual objects together. ReleaseDeviceObjects calls
// the layer's release last, after the objects have been released.
TEST_F(Slides, ObjectsSwitchTogetherAndReleaseBeforeTheLayer)
{
    auto slide = ReadSlide(SlideBody({}, {ObjectRecord()}, {ObjectRecord()}), 6);
    slide->Build();
    slide->SetObjectsActive(false);
    EXPECT_FALSE(slide->visualObjects[0]->enabled);
    EXPECT_FALSE(slide->nonVisualObjects[0]->enabled);
    slide->SetObjectsActive(true);
    EXPECT_TRUE(slide->visualObjects[0]->enabled);
    slide->Resize(2);
    EXPECT_EQ(Layer(*slide).fitMode, 2);
    slide->ReleaseDeviceObjects();
    EXPECT_EQ(Layer(*slide).log.back(), "release");
}

}  // namespace
