// Scene-object descriptions: their stored versions, copies, GUID sharing while a slide is
// built, link targets, and the DS_ViewObjCtrl level.
#include "player/objects/object_description.h"

#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "player/objects/view_obj_ctrl.h"
#include "player/player_readers.h"
#include "player/timing/manual_time_line.h"
#include "player/timing/random_time_line.h"
#include "player/timing/timing_fixtures.h"

namespace {

using namespace timingfix;

// The smallest concrete description: its runtime object is a PlainObject over a clone.
class TestDescription : public DS_ABObj_Constructor {
public:
    // Tests scene-object descriptions. It reads each stored version with hand-built records,
    // including the legacy control and the render-object-data level, and saves version 4 back. It
    // checks what a copy keeps and drops, how descriptions with the same GUID share one runtime
    // object through the build map, how link GUIDs resolve through runtime objects registered by
    // GUID, and how the DS_ViewObjCtrl level reads and writes. TestDescription supplies
    // CreateRenderObject by wrapping a copy of itself in a PlainObject.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override
    {
        return std::make_unique<PlainObject>(std::make_unique<TestDescription>(*this));
    }
};

class Descriptions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
};

// The text form of kGuid, as the render-object-data level stores it. Reading it back must give
// kGuid.
const char kGuidText[] = "{00000011-0002-0003-0405-060708090A0B}";
constexpr GUID kGuid{0x11, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

Bytes RandomRecord()
{
    return Cat({WStr("ZQI_RandomTimeLine"), Le32(1), Le32(100), Le32(300), Le32(100), Le32(100), Le32(30), Le32(40),
                TimingBase()});
}

Bytes RenderObjDataLevel(std::uint32_t version)
{
    // The trailing word appears only from level 2 on. It holds the reset flag, so level 1 leaves
    // the flag at its default of 1.
    return Cat({WStr("ZQI_RenderObjData"), Le32(version), WStr(kGuidText), WStr("ZQI_SmartTiming"), Le32(1), Le32(1),
                Le32(2), Le32(0x20), RandomRecord(), version > 1 ? Le32(0) : Bytes{}});
}

Bytes LegacyControl()
{
    // Read as a legacy control, which the description turns into a manual time line (type 2) with
    // mode 1.
    return Cat({WStr("DS_TimeLineControl"), Le32(2), Le32(2), Le32(1), Le32(100), Le32(100), Le32(100), Le32(100),
                Le32(50), Le32(50), Le32(1), Segment(1, 3, 1.5f, 2.5f), Le32(400)});
}

TEST_F(Descriptions, EveryVersionReadsWhatItCarries)
{
    struct Case {
        std::uint32_t version;
        Bytes body;
        std::uint32_t depth;
        int type;
        bool guid;
        std::int32_t resetFlag;
    };
    const Case cases[] = {
        {1, WStr("one"), 100, 0, false, 1},
        {2, Cat({WStr("two"), LegacyControl()}), 100, 2, false, 1},
        {3, Cat({WStr("three"), Le32(70), LegacyControl()}), 70, 2, false, 1},
        {4, Cat({WStr("four"), Le32(70), RenderObjDataLevel(2)}), 70, 1, true, 0},
        {4, Cat({WStr("four"), Le32(70), RenderObjDataLevel(1)}), 70, 1, true, 1},
        {5, Cat({WStr("five"), Le32(70), RenderObjDataLevel(2)}), 70, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ArchiveReader reader(c.body.data(), c.body.size());
        DS_ABObj_Constructor d;
        ASSERT_NO_THROW(d.Read(reader.Archive(), c.version));
        // The read must use up the whole body, with no field skipped or read twice.
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        EXPECT_EQ(d.depth.value, c.depth);
        EXPECT_EQ(d.timing.Type(), c.type);
        ASSERT_NE(d.timing.Current(), nullptr);
        EXPECT_EQ(d.guid == kGuid, c.guid);
        EXPECT_EQ(d.resetFlag.value, c.resetFlag);
        if (c.type == 2) {
            auto* manual = dynamic_cast<ZQI_ManualTimeLine*>(d.timing.Current());
            ASSERT_NE(manual, nullptr);
            // The cycle converted from the legacy control's segment must come out as 4.0.
            EXPECT_FLOAT_EQ(manual->cycle.result, 4.0f);
            EXPECT_EQ(d.timing.mode.value, 1);
        }
        // The same body, cut at each length, must make a fresh description's Read fail.
        ExpectEveryCutFails(c.body, [&](DS_IOF_Archive& ar) {
            DS_ABObj_Constructor cut;
            cut.Read(ar, c.version);
        });
    }
}

TEST_F(Descriptions, SavesBothBaseLevels)
{
    DS_ABObj_Constructor d;
    d.name = u"four";
    d.depth.Assign(70u);
    d.guid = kGuid;
    d.resetFlag.Assign(0);
    const Bytes level = Cat({WStr("four"), Le32(70), WStr("ZQI_RenderObjData"), Le32(2), WStr(kGuidText),
                             WStr("ZQI_SmartTiming"), Le32(1), Le32(0), Le32(0), Le32(0), ContinuousRecord(), Le32(0)});
    // Save always writes version 4 with a level-2 data record. The unset timing saves as mode 1
    // with zero flags and a continuous time line.
    EXPECT_EQ(SaveToBytes(d), Cat({WStr("DS_ABObj_Constructor"), Le32(4), level}));
}

TEST_F(Descriptions, ACopySharesTheTimeLineAndDropsTheLink)
{
    TestDescription d;
    d.timing.Set(ZQI_SmartTiming::kManual, nullptr);
    d.guid = kGuid;
    d.linkGuid = kGuid;
    d.name = u"n";
    d.category = 6;
    d.localClock = 2.5f;
    TestDescription copy(d);
    // The copy points at the same time line object, not a clone of it.
    EXPECT_EQ(copy.timing.Current(), d.timing.Current());
    EXPECT_EQ(copy.guid, kGuid);
    // The copy keeps its own GUID but loses the link GUID, while name, category and local clock
    // carry over.
    EXPECT_EQ(copy.linkGuid, GUID_NULL);
    EXPECT_EQ(copy.category, 6);
    EXPECT_EQ(copy.name, u"n");
    EXPECT_EQ(copy.localClock, 2.5f);
    EXPECT_EQ(copy.GetKind(), 3);
}

TEST_F(Descriptions, SameGuidsShareOneRuntimeObjectAndZeroGuidsGetFreshOnes)
{
    TestDescription a, b, c, d;
    a.guid = b.guid = kGuid;
    RenderObjectVector objects;
    BuildGuidMap made;
    // Goes through the descriptions in order, so the first with kGuid creates the object and the
    // second finds it in the build map.
    for (TestDescription* desc : {&a, &b, &c, &d}) desc->GetOrCreateRenderObject(objects, made);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].Get(), objects[1].Get());
    // The shared object is counted three times: two list slots and one build-map entry.
    EXPECT_EQ(objects[0].UseCount(), 3);  // twice in the list, once in the build map
    EXPECT_EQ(objects[0]->Description()->guid, kGuid);
    EXPECT_NE(objects[2].Get(), objects[3].Get());
    // Zero GUIDs are replaced with fresh, distinct non-zero ones, so c and d never share an
    // object.
    EXPECT_NE(objects[2]->Description()->guid, GUID_NULL);
    EXPECT_NE(objects[2]->Description()->guid, objects[3]->Description()->guid);

    TestDescription fresh;
    fresh.guid = kGuid;
    // With keepGuid cleared, even a non-zero GUID is replaced when the runtime object is created.
    fresh.keepGuid = false;
    auto object = fresh.CreateRenderObject();
    EXPECT_NE(object->Description()->guid, kGuid);
}

// A description that is its own link target.
class TargetDescription : public TestDescription {
public:
    // A target that returns itself ends the chain.
    DS_ABObj_Constructor* GetLinkTarget() override { return this; }
};

TEST_F(Descriptions, LinkTargetsChainThroughTheGuidMapAndCirclesLinkNowhere)
{
    auto targetDesc = std::make_unique<TargetDescription>();
    targetDesc->guid = GUID{1};
    // Wrapping a description in a PlainObject registers it under its GUID, which is what lets a
    // link GUID find it.
    PlainObject target(std::move(targetDesc));
    auto middleDesc = std::make_unique<TestDescription>();
    middleDesc->guid = GUID{2};
    middleDesc->linkGuid = GUID{1};
    PlainObject middle(std::move(middleDesc));

    TestDescription start;
    start.linkGuid = GUID{2};
    // start links to 2, 2 links to 1, and 1 returns itself, so the chain ends at the target's
    // description.
    EXPECT_EQ(start.GetLinkTarget(), target.Description());
    start.linkGuid = GUID{9};
    EXPECT_EQ(start.GetLinkTarget(), nullptr);

    auto ringA = std::make_unique<TestDescription>();
    ringA->guid = GUID{3};
    ringA->linkGuid = GUID{4};
    auto ringB = std::make_unique<TestDescription>();
    ringB->guid = GUID{4};
    ringB->linkGuid = GUID{3};
    PlainObject a(std::move(ringA)), b(std::move(ringB));
    // 3 links to 4 and 4 links back to 3. The loop is detected and yields no target.
    EXPECT_EQ(a.Description()->GetLinkTarget(), nullptr);
}

TEST_F(Descriptions, TheViewLevelKeepsItsValueBeforeVersionTwo)
{
    const Bytes rect = Cat({Le32(1), Le32(2), Le32(3), Le32(4), Le32(5), Le32(6)});
    const Bytes floats = Cat({F32(0.5f), F32(1), F32(0), F32(2)});
    const Bytes base = Cat({WStr("DS_ABObj_Constructor"), Le32(4), WStr("v"), Le32(100), RenderObjDataLevel(2)});
    // Version 1 has no speed word between the flag byte and the base level; version 2 puts 77
    // there.
    const Bytes v1 = Cat({WStr("DS_ViewObjCtrl"), Le32(1), rect, floats, {1}, base});
    const Bytes v2 = Cat({WStr("DS_ViewObjCtrl"), Le32(2), rect, floats, {1}, Le32(77), base});
    struct Case { const Bytes* bytes; std::uint32_t value; };
    for (const Case& c : {Case{&v1, 50u}, Case{&v2, 77u}}) {
        ArchiveReader reader(c.bytes->data(), c.bytes->size());
        DS_ViewObjCtrl view;
        view.Read(reader.Archive());
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        // Version 1 keeps the default speed of 50.
        EXPECT_EQ(view.viewSpeed.value, c.value);
        // The rect is six words and bottom is the fourth, 4. viewBottom is the fourth float, 2.0.
        EXPECT_EQ(view.viewRect.bottom.value, 4);
        EXPECT_TRUE(view.flag);
        EXPECT_EQ(view.viewBottom, 2.0f);
        ExpectEveryCutFails(*c.bytes, [](DS_IOF_Archive& ar) {
            DS_ViewObjCtrl cut;
            cut.Read(ar);
        });
    }
    ArchiveReader reader(v2.data(), v2.size());
    DS_ViewObjCtrl view;
    view.Read(reader.Archive());
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    DS_IOF_ByteWriter* out = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    view.Write(ar);
    // Writing emits version 2 and reproduces the read record exactly.
    EXPECT_EQ(out->Bytes(), v2);

    const DS_ViewObjCtrl fresh;
    EXPECT_EQ(fresh.viewSpeed.value, 50u);
    EXPECT_EQ(fresh.viewRight, 1.0f);
}

}  // namespace
