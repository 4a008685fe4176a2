// The group: its offset (fixed place or along its curve, minus the pivot) handed to every
// member, listed members left to the slide (not counted, drawn, advanced or composed by the
// group) and unlisted ones taken over, the enabled flag passed on, members built once per GUID
// and linked to the group, and builds repeated over nested groups without touching freed memory.
#include <gtest/gtest.h>

#include "framework/archive/byte_writer.h"
#include "geometry/shapes/curve_shapes.h"
#include "particles/trees/group_object.h"
#include "player/compositor/ds_2d_light.h"
#include "particles/trees/tree_readers.h"

namespace {

// Shared by each counting object and description through a pointer; the fixture owns it, so it
// outlives the objects built in a test.
struct Calls {
    int updates = 0;
    int draws = 0;
    D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
};

// A member that counts what the group does to it and makes two layer switches.
class CountingObject : public DS_ABObj {
public:
    CountingObject(std::unique_ptr<DS_ABObj_Constructor> clone, Calls* calls) : DS_ABObj(std::move(clone)), calls_(calls) {}
    void Update(float) override { ++calls_->updates; }
    void DrawLayered(DS_ABRender&, int&) override { ++calls_->draws; }
    // Two layers while enabled and none when off, so the layer count shows whether the group
    // passed its enabled flag on.
    int LayerCount() override { return enabled ? 2 : 0; }
    void SetOffset(float x, float y, float z) override { calls_->offset = D3DXVECTOR3(x, y, z); }

private:
    Calls* calls_;
};

class CountingDescription : public DS_ABObj_Constructor {
public:
    explicit CountingDescription(Calls* calls) : calls_(calls) {}
    std::unique_ptr<DS_ABObj> CreateRenderObject() override
    {
        // The clone description copies this one, so every object built from it reports into the
        // same record.
        return std::make_unique<CountingObject>(std::make_unique<CountingDescription>(*this), calls_);
    }

private:
    Calls* calls_;
};

// Distinct GUIDs from a small number placed in the last byte.
GUID Guid(unsigned char n)
{
    GUID g{};
    g.Data4[7] = n;
    return g;
}

class GroupTest : public testing::Test {
protected:
    void SetUp() override { RegisterTreeParticleReaders(); }

    // A group over one counting member of the given GUID; built into objects.
    ZQI_Group_Obj& BuildGroup(bool listed, unsigned char memberGuid = 0)
    {
        // Each call replaces the previous description; the group object is the first entry the
        // build appends to objects.
        group = std::make_unique<ZQI_Group_Constructor>();
        group->membersListed.value = listed;
        group->guid = Guid(1);
        auto* member = new CountingDescription(&calls);
        member->guid = Guid(memberGuid);
        group->memberDescriptions.emplace_back(member);
        group->GetOrCreateRenderObject(objects, made);
        return static_cast<ZQI_Group_Obj&>(*objects.at(0));
    }

    Calls calls;
    std::unique_ptr<ZQI_Group_Constructor> group;
    RenderObjectVector objects;
    BuildGuidMap made;
};

TEST_F(GroupTest, MembersAreOffsetByTheRootPlaceOrTheCurvePointMinusThePivot)
{
    ZQI_Group_Obj& obj = BuildGroup(true);
    ZQI_GroupNode& node = *obj.Group().groupNode;
    EXPECT_EQ(obj.Group().GetOffset(), D3DXVECTOR3(0.0f, 0.0f, 0.0f)) << "a new group's pivot is its root";

    node.physics->position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    node.pivot = D3DXVECTOR3(10.0f, 5.0f, 1.0f);
    obj.Update(0.1f);
    // Offset is the root's place minus the pivot: (100 - 10, 50 - 5, 0 - 1) = (90, 45, -1).
    EXPECT_EQ(calls.offset, D3DXVECTOR3(90.0f, 45.0f, -1.0f));

    // Along (0, 0) - (100, 0) - (100, 100): half its length is the corner, not the chord's middle.
    auto path = CreateVGeom2DByName("ZQI_VGeom2D_Polyline");
    // The polyline runs (0, 0), (100, 0), (100, 100), 200 long, so progress 0.5 lands on the
    // corner (100, 0); minus the pivot gives (90, -5).
    path->MakeDefault(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    path->MakeDefault(D3DXVECTOR3(100.0f, 100.0f, 0.0f), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    node.curve.Set(DS_SafePtr<ZQI_VGeom2D_Curve>(static_cast<ZQI_VGeom2D_Curve*>(path.release())), nullptr);
    node.mode.Assign(1);
    node.progress.Apply(0.5f);
    obj.Update(0.2f);
    EXPECT_NEAR(calls.offset.x, 90.0f, 1e-3f);
    EXPECT_NEAR(calls.offset.y, -5.0f, 1e-3f);

    // A group curve that is no curve: the root's place.
    node.curve.Set(DS_SafePtr<ZQI_VGeom2D_Curve>(), nullptr);
    obj.Update(0.3f);
    EXPECT_EQ(calls.offset, D3DXVECTOR3(90.0f, 45.0f, -1.0f));
}

TEST_F(GroupTest, ListedMembersAreLeftToTheSlideAndUnlistedOnesTakenOver)
{
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        calls = Calls();
        objects.clear();
        made.clear();
        ZQI_Group_Obj& obj = BuildGroup(listed);
        // A listed member adds no layers to the group, is not flattened, drawn or advanced by it,
        // and is counted only as a member left to the slide; an unlisted one is all of those and
        // not counted.
        EXPECT_EQ(obj.LayerCount(), listed ? 0 : 2);
        std::vector<DS_ABObj*> flat;
        EXPECT_TRUE(obj.FlattenInto(flat));
        EXPECT_EQ(flat.size(), listed ? 0u : 1u);
        DS_2D_Light render;
        // Two layers are offered so the member's two switches would fit.
        int layers = 2;
        obj.DrawLayered(render, layers);
        EXPECT_EQ(calls.draws, listed ? 0 : 1);
        obj.Advance(0.5f);
        EXPECT_EQ(calls.updates, listed ? 0 : 1);
        EXPECT_EQ(obj.MemberCount(), listed ? 1 : 0);
        // The kind is the same whichever way members are handled.
        EXPECT_EQ(obj.GetKind(), 10);
    }
}

TEST_F(GroupTest, ASwitchedOffGroupPassesItsFlagAndStillComposesUnlistedMembers)
{
    ZQI_Group_Obj& obj = BuildGroup(false);
    obj.SetEnabled(false);
    DS_ABObj& member = *obj.Group().members.at(0);
    EXPECT_FALSE(member.enabled);
    std::vector<DS_ABObj*> flat;
    EXPECT_TRUE(obj.FlattenInto(flat));
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0], &member);
    EXPECT_EQ(obj.LayerCount(), 0) << "the member is off";
}

TEST_F(GroupTest, AListedMemberIsBuiltOnceAndLinkedToTheGroup)
{
    ZQI_Group_Obj& obj = BuildGroup(true, 7);
    // A second description with the member's GUID; building it adds the object the group already
    // made rather than a new one, and that object carries the group's GUID as its link.
    CountingDescription again(&calls);
    again.guid = Guid(7);
    again.GetOrCreateRenderObject(objects, made);
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_EQ(obj.Group().members.size(), 1u);
    EXPECT_EQ(objects[1].Get(), obj.Group().members[0].Get());
    EXPECT_EQ(objects[1]->Description()->linkGuid, Guid(1));
}

TEST_F(GroupTest, ABuiltGroupStillWritesItsMembers)
{
    for (bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "listed" : "not listed");
        objects.clear();
        made.clear();
        ZQI_Group_Constructor description;
        description.membersListed.value = listed;
        description.guid = Guid(1);
        auto* member = new CountingDescription(&calls);
        member->guid = Guid(5);
        member->name = u"member";
        description.memberDescriptions.emplace_back(member);
        // Serialised before building, to compare with the building copy whose member list is
        // emptied.
        const std::vector<std::uint8_t> before = SaveToBytes(description);
        description.GetOrCreateRenderObject(objects, made);
        ZQI_Group_Constructor& built = static_cast<ZQI_Group_Obj&>(*objects.at(0)).Group();
        ASSERT_TRUE(built.memberDescriptions.empty());
        EXPECT_EQ(SaveToBytes(built), before);
    }
}

TEST_F(GroupTest, NestedListedGroupsBuildTwice)
{
    // The outer description owns the inner one through its member list.
    auto inner = new ZQI_Group_Constructor();
    inner->guid = Guid(2);
    inner->memberDescriptions.emplace_back(new CountingDescription(&calls));
    ZQI_Group_Constructor outer;
    outer.guid = Guid(3);
    outer.memberDescriptions.emplace_back(inner);
    // A second build must work from the outer description's list, which the first build's copy
    // left in place.
    for (int build = 0; build < 2; ++build) {
        SCOPED_TRACE(build);
        RenderObjectVector built;
        BuildGuidMap guids;
        outer.GetOrCreateRenderObject(built, guids);
        ASSERT_EQ(built.size(), 1u);
        auto& outerObj = static_cast<ZQI_Group_Obj&>(*built[0]);
        ASSERT_EQ(outerObj.Group().members.size(), 1u);
        auto& innerObj = static_cast<ZQI_Group_Obj&>(*outerObj.Group().members[0]);
        EXPECT_EQ(innerObj.Group().members.size(), 1u);
        EXPECT_TRUE(outerObj.Group().memberDescriptions.empty()) << "the building copy lets its list go";
    }
    EXPECT_EQ(outer.memberDescriptions.size(), 1u);
}

}  // namespace
