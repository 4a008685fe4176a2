// The builder-tree object on its clock: steps taken from the local time, the time line's level
// fading the whole tree, the draw-item vector following the tree's needs, restarts, clones
// that share the tree, and the object answers the compositor asks for.
#include <gtest/gtest.h>

#include "particles/trees/tree_readers.h"
#include "player/timing/time_line.h"
#include "tree_test_support.h"

namespace {

using treetest::AddChild;
using treetest::RecordingNode;

struct Built {
    std::unique_ptr<DS_ABObj> made;
    ZQI_PtclSys_Obj& Object() { return static_cast<ZQI_PtclSys_Obj&>(*made); }
    ZQI_PtclSys_Constructor& Tree() { return Object().Tree(); }
};

class BuilderObject : public testing::Test {
protected:
    // The time lines a description makes are found by name.
    static void SetUpTestSuite() { RegisterTreeParticleReaders(); }
    BuilderObject() { node = &AddChild(*description.root, new RecordingNode("node", nullptr)); }
    Built Build() { return Built{description.CreateRenderObject()}; }

    ZQI_PtclSys_Builder description;
    RecordingNode* node;
};

TEST_F(BuilderObject, StepsFollowTheLocalTimeWithinAFifthOfASecondTimesTheSpeed)
{
    struct Case {
        unsigned speed;
        std::vector<float> times;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {100, {0.1f, 0.15f, 0.05f, 0.1f}, {0.1f, 0.05f, 0.0f, 0.05f}},  // back in time: one step of 0
        {100, {0.1f, 1.1f}, {0.1f, 0.2f}},                               // a gap of a second
        {50, {0.1f, 1.1f}, {0.05f, 0.1f}},
        {0, {0.1f, 0.2f, 1.2f}, {0.0f, 0.0f, 0.0f}},                     // frozen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        description.speed.Set(c.speed, nullptr);
        Built built = Build();
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            built.Object().Update(c.times[i]);
            EXPECT_NEAR(built.Tree().step, c.steps[i], 1e-6f) << "frame " << i;
        }
        EXPECT_EQ(built.Object().items.size(), 1u);  // a frozen tree still draws
    }
}

TEST_F(BuilderObject, TimingModeOneFadesTheTreeByTheTimeLineLevel)
{
    description.timing.mode.value = 1;
    for (float level : {0.0f, 1.0f}) {
        SCOPED_TRACE(level);
        Built built = Build();
        built.Tree().timing.Current()->level = level;
        built.Object().Update(0.1f);
        const ParticleList& own = built.Tree().root->physics->particles;
        ASSERT_EQ(own.size(), 1u);
        EXPECT_FLOAT_EQ(own[0]->channels[kChannelAlpha], level);
        ASSERT_FALSE(node->Births().particles.empty());
        EXPECT_FLOAT_EQ(node->Births().particles.back()->GetWorldAlpha(), level);
    }
}

TEST_F(BuilderObject, TheItemVectorFollowsWhatTheTreeAsks)
{
    Built built = Build();
    for (int wanted : {3, 1, 4}) {
        node->ownItems_ = wanted;
        built.Object().Update(0.1f);
        EXPECT_EQ(built.Object().items.size(), std::size_t(wanted));
        EXPECT_EQ(built.Object().builtItems, wanted);
    }
}

TEST_F(BuilderObject, ACloneSharesTheTreeAndARestartReseedsIt)
{
    auto clone = description.Clone();
    EXPECT_NE(dynamic_cast<ZQI_PtclSys_Builder*>(clone.get()), nullptr);
    EXPECT_EQ(clone->root.Get(), description.root.Get());
    clone->Attach();
    EXPECT_EQ(node->Births().particles.size(), 1u);  // both see the same particles
    node->Births().births = 2;
    auto made = description.CreateRenderObject();
    made->Update(0.1f);
    EXPECT_EQ(node->Births().particles.size(), 4u);
    clone->Restart();
    EXPECT_EQ(node->Births().particles.size(), 1u);
}

TEST_F(BuilderObject, AnswersTheCompositor)
{
    Built built = Build();
    EXPECT_EQ(built.Object().GetKind(), 8);
    EXPECT_TRUE(built.Object().OutputsPremultiplied());
    EXPECT_EQ(built.Object().LayerCount(), 0);
    built.Object().enabled = false;
    EXPECT_EQ(built.Object().LayerCount(), 0);
}

}  // namespace
