// The preset tree's frame: the step it hands its nodes, the root particle's place, scale and
// alpha, restarts with and without the restart flag, and the item vector following the count.
#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "preset_fixture.h"

namespace {

using namespace presettest;

// Records the steps and parents it is handed and takes `items` items.
class StepRecorder : public ZQI_PSTree_Node {
public:
    // Reports success without writing anything.
    bool Save(DS_IOF_Archive&) override { return true; }
    // Stores the step and the parents, and reports `items` as the number of draw items this node
    // takes.
    int Update(float step, const ParticleList& parents) override
    {
        steps.push_back(step);
        seen = parents;
        return items;
    }
    // Both BuildVertices and Draw advance drawIndex by the count Update reported, so the items of
    // any later node stay aligned.
    void BuildVertices(ZQI_PtclSys_Mesh&, int& drawIndex) override { drawIndex += items; }
    void Draw(ZQI_PtclSys_Mesh&, int& drawIndex, ID3DXEffect*, DS_ABRender&, int&) override { drawIndex += items; }

    std::vector<float> steps;
    ParticleList seen;
    int items = 0;
};

struct StepCase {
    const char* what;
    unsigned speed;
    std::vector<float> times;
    std::vector<float> handed;
};

TEST(PresetTreeStep, TheStepHandedToTheNodes)
{
    // At speed 150, the 1 s gap is handed as 0.2 and then scaled by 1.5 to 0.3. When time runs
    // back to 0.5, that frame hands 0. The next step, 0.1, is measured from 0.5.
    const StepCase cases[] = {
        {"the first frame and the first moving step hand 0", 100, {5.0f, 5.04f, 5.08f}, {0.0f, 0.0f, 0.04f}},
        {"a gap of a second hands 0.2 x the factor", 150, {1.0f, 1.1f, 2.1f}, {0.0f, 0.0f, 0.3f}},
        {"speed 0 never moves the clock", 0, {1.0f, 1.5f, 2.0f, 2.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"time running back hands 0 and re-bases", 100, {1.0f, 1.1f, 1.2f, 0.5f, 0.6f}, {0.0f, 0.0f, 0.1f, 0.0f, 0.1f}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_PSTree_Root tree;
        tree.speed.Set(c.speed, nullptr);
        StepRecorder& node = Hang(tree, new StepRecorder());
        for (float t : c.times) tree.Step(t);
        ASSERT_EQ(node.steps.size(), c.handed.size());
        for (std::size_t i = 0; i < c.handed.size(); ++i) EXPECT_NEAR(node.steps[i], c.handed[i], 1e-5f) << i;
        // Every step hands exactly one parent: the tree's root particle.
        ASSERT_EQ(node.seen.size(), 1u);
        EXPECT_EQ(node.seen.front().Get(), tree.rootParticle.Get());
    }
}

// Size 50 halves distances about the position (100, 50, 0). The point (120, 50, 4) maps to (110,
// 50, 2), while the position itself stays put. Translucency 100 sets the root's alpha to 0, and a
// leaf particle parented on the root sees a world alpha of 0.
TEST(PresetTreeStep, SizeScalesAboutThePositionAndTranslucencyFadesEveryLeaf)
{
    ZQI_PSTree_Root tree;
    tree.position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    tree.size.Set(50u, nullptr);
    tree.translucency.Set(100u, nullptr);
    ZQI_PSTree_Leaf& leaf = Hang(tree, WithGeometry(new ZQI_PSTree_Leaf()));
    leaf.NewParent(tree.rootParticle);
    tree.Step(0.0f);
    const Particle& root = *tree.rootParticle;
    ExpectVectorNear(root.Position(), D3DXVECTOR3(100.0f, 50.0f, 0.0f));
    EXPECT_EQ(root.channels[kChannelAlpha], 0.0f);
    D3DXVECTOR3 far(120.0f, 50.0f, 4.0f), on(100.0f, 50.0f, 0.0f);
    D3DXVec3TransformCoord(&far, &far, &root.chain);
    D3DXVec3TransformCoord(&on, &on, &root.chain);
    ExpectVectorNear(far, D3DXVECTOR3(110.0f, 50.0f, 2.0f));
    ExpectVectorNear(on, D3DXVECTOR3(100.0f, 50.0f, 0.0f));
    EXPECT_EQ(leaf.Particles().front()->GetWorldAlpha(), 0.0f);
}

TEST(PresetTreeStep, RestartReseedsOnlyWithTheRestartFlag)
{
    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        ZQI_PSTree_Root tree;
        tree.restartFlag.Assign(flag);
        // The stem holds 5 particles after the four updates below.
        ZQI_PSTree_Stem& stem = Hang(tree, WithGeometry(new ZQI_PSTree_Stem(), 1));
        Hang(stem, WithGeometry(new ZQI_PSTree_Leaf()));
        std::unique_ptr<DS_ABObj> object = tree.CreateRenderObject();
        auto& clone = static_cast<ZQI_PtclSys_Mesh&>(*object).Tree();
        for (float t : {0.0f, 0.1f, 0.2f, 0.3f}) object->Update(t);
        const ParticleList before = stem.Particles();
        ASSERT_EQ(before.size(), 5u);
        // Restart is called through the mesh's tree. The stem's particles are then compared with
        // the list taken before.
        clone.Restart();
        if (flag == 0) {
            EXPECT_EQ(stem.Particles(), before);
        } else {
            ASSERT_EQ(stem.Particles().size(), 1u);
            EXPECT_NE(stem.Particles().front(), before.front());
            EXPECT_EQ(clone.rootParticle->channels[kChannelAge], 0.0f);
        }
    }
}

// An empty tree makes no items and no layers. After a node is hung on the mesh's tree, the item
// vector grows to the count that node reports and shrinks again when the count drops.
TEST(PresetTreeStep, TheItemVectorFollowsTheCountAndAnEmptyTreeHasNone)
{
    ZQI_PSTree_Root tree;
    std::unique_ptr<DS_ABObj> object = tree.CreateRenderObject();
    auto& mesh = static_cast<ZQI_PtclSys_Mesh&>(*object);
    object->Update(0.0f);
    EXPECT_TRUE(mesh.items.empty());
    EXPECT_EQ(object->LayerCount(), 0);

    StepRecorder& node = Hang(mesh.Tree(), new StepRecorder());
    node.items = 3;
    object->Update(0.1f);
    EXPECT_EQ(mesh.items.size(), 3u);
    node.items = 1;
    object->Update(0.2f);
    EXPECT_EQ(mesh.items.size(), 1u);
}

// The counting geometry records one finish per update, and only when there were parents. Each
// record holds the running number of emissions: 3 after the first update over three parents, and 6
// after the second.
TEST(PresetTreeStep, AStemFinishesEmissionOnceAfterAllItsParentsEmitted)
{
    ZQI_PSTree_Stem stem;
    WithGeometry(&stem, 2);
    auto& geometry = static_cast<CountingGeometry&>(*stem.geometry);
    stem.Update(0.1f, ParticleList{});
    EXPECT_TRUE(geometry.finishes.empty());  // no parent, no emission to finish
    ParticleList parents;
    for (int i = 0; i < 3; ++i) parents.push_back(NewParticle());
    stem.Update(0.1f, parents);
    stem.Update(0.1f, parents);
    EXPECT_EQ(geometry.finishes, (std::vector<int>{3, 6}));
}

}  // namespace
