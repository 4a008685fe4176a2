// Runtime objects: the GUID map entries they own, their local clock under the timing block,
// restart and reset, layered drawing, forwards to the clone and the object-file export.
#include "player/objects/render_obj.h"

#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "player/app/guid_object_map.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace timingfix;

// Tests runtime objects. Each is built by MakeObject as a PlainObject over a description with a
// GUID, a timing mode and flags, and a ZQI_Timing whose level scales the local clock. Building an
// object registers it in the global GUID map and destroying it erases the entry. Advance feeds
// slide times into the local clock, while Restart and ResetIfFlagged clear clock or time-line
// state. The tests also cover DrawLayered's switch counting, forwards to the description, and
// ExportObjectFile, which writes only through an archive whose Open succeeds and while a thread
// document manager is set.
std::unique_ptr<PlainObject> MakeObject(GUID id, std::int32_t mode = 0, std::int32_t flags = 0, float level = 1.0f)
{
    auto d = std::make_unique<DS_ABObj_Constructor>();
    d->guid = id;
    d->timing.mode.Assign(mode);
    d->timing.flags = flags;
    auto line = std::make_unique<ZQI_Timing>();
    line->level = level;
    d->timing.SetTimeLine(std::move(line));
    return std::make_unique<PlainObject>(std::move(d));
}

TEST(RenderObj, TheGuidMapHoldsTheLastRegisteredAndEitherDestructionErasesIt)
{
    const GUID id{0x42};
    GuidObjectMap& map = *TheGuidObjectMap();
    auto first = MakeObject(id);
    auto second = MakeObject(id);
    // The later registration replaces the earlier one under the same GUID.
    EXPECT_EQ(map.at(id), second.get());
    first.reset();
    // Destroying the first object still erases the entry even though it now points at the second,
    // so the second object can no longer be found.
    EXPECT_EQ(map.count(id), 0u);
    second.reset();
    EXPECT_EQ(map.count(id), 0u);
}

TEST(RenderObj, TheLocalClockFollowsTheLevelOnlyInModeTwoWithoutFlag)
{
    struct Case { std::int32_t mode; std::int32_t flags; float clock; };
    // Only mode 2 without the 0x20 flag scales the clock. After ten frames ending at slide time
    // 1.0 with level 0.5, the clock is 0.5; every other row keeps 1.0.
    const Case cases[] = {{2, 0, 0.5f}, {2, 0x20, 1.0f}, {1, 0, 1.0f}, {0, 0, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + c.flags);
        auto object = MakeObject(GUID{}, c.mode, c.flags, 0.5f);
        for (int frame = 1; frame <= 10; ++frame) object->Advance(static_cast<float>(frame) * 0.1f);
        EXPECT_NEAR(object->lastClock, c.clock, 1e-5f);
        // The object updates on every Advance, whichever mode scales the clock.
        EXPECT_EQ(object->updates, 10);
    }
}

TEST(RenderObj, ReenteringASlideFollowsTheSlideTimeBackAndRestartZeroesBoth)
{
    auto object = MakeObject(GUID{});
    object->Advance(5.0f);
    // Going back from 5.0 to 0.1 sets the clock to 0.1 rather than moving it on.
    object->Advance(0.1f);
    EXPECT_NEAR(object->lastClock, 0.1f, 1e-6f);
    object->Restart();
    EXPECT_EQ(object->Description()->localClock, 0.0f);
    EXPECT_EQ(object->Description()->lastSlideTime, 0.0f);
}

TEST(RenderObj, ResetIfFlaggedResetsTheTimeLineOnlyWithTheFlag)
{
    for (std::int32_t flag : {0, 1}) {
        auto object = MakeObject(GUID{});
        object->Description()->resetFlag.Assign(flag);
        object->Advance(0.1f);
        object->Advance(0.2f);
        ZQI_Timing& line = *object->GetTiming().Current();
        // Two Advance calls must have built up speed first, or the reset check below would prove
        // nothing.
        ASSERT_GT(line.speed.total, 0.0f);
        object->ResetIfFlagged();
        EXPECT_EQ(line.speed.total == 0.0f, flag != 0) << flag;
        // With or without the flag, the local clock keeps its 0.2.
        EXPECT_NEAR(object->Description()->localClock, 0.2f, 1e-6f);
    }
}

class CountingRender : public DS_ABRender {
public:
    void SwitchLayer(int& layersLeft, bool fresh) override
    {
        // Counts down the caller's layer budget exactly as a real switch would, so DrawLayered's
        // bookkeeping can be checked.
        --layersLeft;
        lastFresh = fresh;
        ++switches;
    }
    int switches = 0;
    bool lastFresh = false;
};

class LayeredObject : public PlainObject {
public:
    using PlainObject::PlainObject;
    int LayerCount() override { return 1; }
    void Draw(DS_ABRender&) override { ++draws; }
    int draws = 0;
};

TEST(RenderObj, AnObjectWithALayerCountSwitchesOnceBeforeItDraws)
{
    CountingRender render;
    int layersLeft = 2;
    LayeredObject layered(std::make_unique<DS_ABObj_Constructor>());
    // LayerCount 1 means one switch, marked fresh, before the single Draw, which brings layersLeft
    // from 2 to 1.
    layered.DrawLayered(render, layersLeft);
    EXPECT_EQ(render.switches, 1);
    EXPECT_TRUE(render.lastFresh);
    EXPECT_EQ(layersLeft, 1);
    EXPECT_EQ(layered.draws, 1);

    auto plain = MakeObject(GUID{});
    plain->DrawLayered(render, layersLeft);
    // A plain object announces no layer, so the switch count stays at 1.
    EXPECT_EQ(render.switches, 1);
}

TEST(RenderObj, ForwardsReachTheClone)
{
    auto object = MakeObject(GUID{});
    EXPECT_EQ(object->GetKind(), 3);
    EXPECT_EQ(object->HoverAt(3, 4), 0);
    EXPECT_FALSE(object->QueryDescription(1));
    CoveredRectList rects;
    // The forward adds exactly one covered rect and reports that it did.
    EXPECT_TRUE(object->AddCoveredRect(rects));
    EXPECT_EQ(rects.size(), 1u);
    std::vector<DS_ABObj*> flat;
    EXPECT_FALSE(object->FlattenInto(flat));
}

// An archive that opens every object file, writing into a byte writer.
class OpenArchive : public DS_IOF_Archive {
public:
    OpenArchive() : DS_IOF_Archive(std::make_unique<DS_IOF_ByteWriter>()) {}
    // Opening always succeeds and records the folder and name, so the export reaches its writing
    // stage.
    int Open(const zqi_string& folder, const zqi_string& fileName) override
    {
        openedFolder = folder;
        openedName = fileName;
        return 1;
    }
    const std::vector<std::uint8_t>& Bytes() { return static_cast<DS_IOF_ByteWriter&>(Stream()).Bytes(); }
    zqi_string openedFolder, openedName;
};

TEST(RenderObj, TheObjectFileHoldsTheTagTheRecordAndTheDocument)
{
    RegisterPlayerReaders();
    auto object = MakeObject(GUID{7});
    DS_IOF_Archive closed(std::make_unique<DS_IOF_ByteWriter>());
    // The base archive's Open does not succeed here, so the export returns 0 and writes nothing.
    EXPECT_EQ(object->ExportObjectFile(closed, u"C:\\out", u"obj"), 0);
    EXPECT_TRUE(static_cast<DS_IOF_ByteWriter&>(closed.Stream()).Bytes().empty());

    DS_DocResManager document;
    // Export only writes while a thread document manager is set. It is cleared again at once so
    // later tests do not see it.
    SetThreadDocResManager(&document);
    OpenArchive ar;
    EXPECT_EQ(object->ExportObjectFile(ar, u"C:\\out", u"obj"), 1);
    SetThreadDocResManager(nullptr);
    // The extension is appended to the name given.
    EXPECT_EQ(ar.openedName, u"obj.zqa_obj");
    EXPECT_EQ(ar.openedFolder, u"C:\\out");
    const Bytes record = SaveToBytes(*object->Description());
    DS_DocResManager empty;
    const Bytes documentRecord = SaveToBytes(empty);
    // Expected file: the tag, version 1, the description's own record, then the record of an empty
    // document manager.
    EXPECT_EQ(ar.Bytes(), Cat({WStr("ZQA_OBJ"), Le32(1), record, documentRecord}));
}

}  // namespace
