// The builder tree's walks: the order nodes are visited in, what a newborn gets, what a track
// does with its newborns, how depth sorting passes down, the restart hook of an emission shape
// and the placement of the root by the object's offset.
#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/transforms/force_transforms.h"
#include "tree_test_support.h"

namespace {

using treetest::AddChild;
using treetest::BirthPopulation;
using treetest::RecordingNode;

// Keeps, in their logged order, the lines that start with the given verb: rfind(verb, 0) only
// tries a match at position 0, so it is a prefix test and "spawn" picks out "spawn A" but not a
// line that merely contains the word.
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& verb)
{
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.rfind(verb, 0) == 0) out.push_back(line);
    return out;
}

// Three recording nodes hang under the builder's root in the order A, B, C. Across Update and
// DrawLayered, spawn and advance must reach the children first to last, while build, draw and
// count must reach them last to first. Each RecordingNode keeps its default of one own item, so
// three nodes give three items.
TEST(TreeWalk, ChildrenSpawnAndAdvanceFirstToLastAndDrawAndCountLastToFirst)
{
    std::vector<std::string> log;
    ZQI_PtclSys_Builder description;
    for (const char* name : {"A", "B", "C"}) AddChild(*description.root, new RecordingNode(name, &log));
    std::unique_ptr<DS_ABObj> made = description.CreateRenderObject();
    auto& object = static_cast<ZQI_PtclSys_Obj&>(*made);
    object.Update(0.1f);
    // SwitchLayer does nothing, so DrawLayered can walk the tree with no real compositor behind
    // it.
    struct FakeRender : DS_ABRender {
        void SwitchLayer(int&, bool) override {}
    } render;
    // Draw takes the layer count as int&, so it needs a named variable that starts at the object's
    // own LayerCount.
    int layers = object.LayerCount();
    object.DrawLayered(render, layers);

    EXPECT_EQ(Only(log, "spawn"), (std::vector<std::string>{"spawn A", "spawn B", "spawn C"}));
    EXPECT_EQ(Only(log, "advance"), (std::vector<std::string>{"advance A", "advance B", "advance C"}));
    EXPECT_EQ(Only(log, "build"), (std::vector<std::string>{"build C", "build B", "build A"}));
    EXPECT_EQ(Only(log, "draw"), (std::vector<std::string>{"draw C", "draw B", "draw A"}));
    EXPECT_EQ(Only(log, "count"), (std::vector<std::string>{"count C", "count B", "count A"}));
    EXPECT_EQ(object.items.size(), 3u);
    EXPECT_EQ(object.builtItems, 3);
}

// Runs once without the opt-out flag and once with it. The particle starts with one counting
// transform. InitNewborn must restart it once and apply it once, and then append an EffectsVector
// at index 1. A Kinematic transform goes at index 2 only when kParticleNoKinematic is clear,
// giving 3 entries, or 2 with the flag set.
TEST(TreeWalk, ANewbornRestartsItsTransformsAndGetsTheKinematicStepUnlessItOptsOut)
{
    for (bool optOut : {false, true}) {
        // Tags any failure with the optOut value of the pass it came from.
        SCOPED_TRACE(optOut);
        ZQI_PtclSysNode_Emitter node;
        node.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new BirthPopulation());
        treetest::CallCounts counts;
        Particle p(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        AttachTransform<treetest::CountingTransform>(p, &counts);
        if (optOut) p.flags |= kParticleNoKinematic;
        node.InitNewborn(p);
        EXPECT_EQ(counts.restarts, 1);
        EXPECT_EQ(counts.applies, 1);
        ASSERT_EQ(p.transforms.size(), optOut ? 2u : 3u);
        EXPECT_NE(dynamic_cast<PtclTr_EffectsVector*>(p.transforms[1].Get()), nullptr);
        if (!optOut) {
            EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(p.transforms[2].Get()), nullptr);
        }
    }
}

// The track's population is set to make two newborns on each update. At spawn, its one particle
// gets transforms and seeds the child with one particle. The two particles added by Advance stay
// uninitialised, and the child still has only its first particle.
TEST(TreeWalk, ATrackSeedsItsChildrenAtSpawnButDropsTheNewbornsOfItsUpdates)
{
    ZQI_PtclSysNode_Root root;
    auto& track = AddChild(root, new ZQI_PtclSysNode_Track());
    auto* births = new BirthPopulation();
    births->births = 2;
    track.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(births);
    auto& child = AddChild(track, new RecordingNode("child", nullptr, 0));

    root.Spawn(nullptr);
    ASSERT_EQ(births->particles.size(), 1u);
    EXPECT_FALSE(births->particles[0]->transforms.empty());  // initialised at spawn
    EXPECT_EQ(child.Births().particles.size(), 1u);           // and seeded the child

    root.Advance(0.1f, nullptr);
    // One particle from spawn plus the two that Update appends gives 3, at indices 1 and 2.
    ASSERT_EQ(births->particles.size(), 3u);
    EXPECT_TRUE(births->particles[1]->transforms.empty());
    EXPECT_TRUE(births->particles[2]->transforms.empty());
    EXPECT_EQ(child.Births().particles.size(), 1u);

    // An emitter in the same place initialises and seeds from its newborns.
    ZQI_PtclSysNode_Root root2;
    // The same shape with an emitter in the track's place. The emitter's third particle, a newborn
    // from Advance, does get transforms. The grandchild ends with 1 + 2 = 3 particles: one seeded
    // at spawn and one for each newborn.
    auto& emitter = AddChild(root2, new RecordingNode("emitter", nullptr, 0));
    emitter.Births().births = 2;
    auto& grandchild = AddChild(emitter, new RecordingNode("grandchild", nullptr, 0));
    root2.Spawn(nullptr);
    root2.Advance(0.1f, nullptr);
    EXPECT_FALSE(emitter.Births().particles[2]->transforms.empty());
    EXPECT_EQ(grandchild.Births().particles.size(), 3u);
}

// Only the sorting node's population asks for depth sorting. The answer is true on that node and
// on every node below it, down to a bare node with no population set here. It stays false on the
// root and on the sibling beside it.
TEST(TreeWalk, DepthSortingPassesToTheWholeSubtreeOnly)
{
    ZQI_PtclSysNode_Root root;
    auto& sorting = AddChild(root, new RecordingNode("sorting", nullptr));
    sorting.Births().sorts = true;
    auto& sibling = AddChild(root, new RecordingNode("sibling", nullptr));
    auto& child = AddChild(sorting, new RecordingNode("child", nullptr));
    auto& grandchild = AddChild(child, new RecordingNode("grandchild", nullptr));
    // A plain ZQI_PtclSys_Node with no physics assigned still reports the sorting wanted by an
    // ancestor.
    auto& plain = AddChild(grandchild, new ZQI_PtclSys_Node());
    EXPECT_FALSE(root.WantsDepthSort());
    EXPECT_TRUE(sorting.WantsDepthSort());
    EXPECT_FALSE(sibling.WantsDepthSort());
    EXPECT_TRUE(child.WantsDepthSort());
    EXPECT_TRUE(grandchild.WantsDepthSort());
    EXPECT_TRUE(plain.WantsDepthSort());
}

TEST(TreeWalk, AShapeChangeRestartsTheWatchingSubtreeOnceAndADeletedNodeIsUnhooked)
{
    std::vector<std::string> log;
    ZQI_VGeom2D_Rect shape;
    ZQI_PtclSysNode_Root root;
    auto& node = AddChild(root, new RecordingNode("node", &log));
    AddChild(node, new RecordingNode("child", &log));
    // Once the node watches the shape, one change to it resets the node and then its child, before
    // either of them spawns again.
    EXPECT_TRUE(node.WatchForRestart(&shape));
    // Adds 10 to the current width so the value really changes.
    shape.width.Set(shape.width.value + 10, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"reset node", "reset child", "spawn node", "spawn child"}));
    EXPECT_EQ(node.Births().particles.size(), 1u);  // one per root particle

    log.clear();
    root.children.value.clear();  // deletes both nodes
    // After the nodes are destroyed, a second change logs nothing, which shows that the watch ends
    // with the node.
    shape.width.Set(shape.width.value + 10, nullptr);
    EXPECT_TRUE(log.empty());
}

// The root particle sits at (100, 50, 0). After SetOffset(10, 20, 0.5), a zero-length Update must
// put it at (110, 70, 0.5). The child's world matrix must carry the same translation in _41.._43,
// and WorldToLocal must map that point back to x = y = 0.
TEST(TreeWalk, TheObjectOffsetMovesTheRootParticleAndEveryWorldMatrix)
{
    ZQI_PtclSys_Builder description;
    description.root->physics->position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    auto& node = AddChild(*description.root, new ZQI_PtclSysNode_Emitter());
    node.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new BirthPopulation());
    auto made = description.CreateRenderObject();
    auto& object = static_cast<ZQI_PtclSys_Obj&>(*made);
    object.SetOffset(10.0f, 20.0f, 0.5f);
    object.Update(0.0f);
    // at(0) throws if the root has no particle, which fails the test instead of reading past the
    // end.
    const Particle& rootParticle = *object.Tree().root->physics->particles.at(0);
    EXPECT_FLOAT_EQ(rootParticle.Position().x, 110.0f);
    EXPECT_FLOAT_EQ(rootParticle.Position().y, 70.0f);
    EXPECT_FLOAT_EQ(rootParticle.Position().z, 0.5f);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    node.MultiplyWorldMatrix(m);
    EXPECT_FLOAT_EQ(m._41, 110.0f);
    EXPECT_FLOAT_EQ(m._42, 70.0f);
    EXPECT_FLOAT_EQ(m._43, 0.5f);
    D3DXVECTOR3 p(110.0f, 70.0f, 0.5f);
    node.WorldToLocal(p);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
}

}  // namespace
