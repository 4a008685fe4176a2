/*
 * Tests a builder tree harness over a root population and nested emitter or track nodes, whose
 * populations and newborn hooks write to a shared log. The log shows the order of spawning,
 * newborn set-up and per-frame updates down the tree. Tree builds a root with node a and node b
 * beneath it, and gives a a rectangle shape. In the log, b's newborns see that shape and a's see
 * none. The tests also check kinematic transforms, track nodes, reset and the time step.
 */
#include "particles/engine/harness/builder_tree_harness.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/harness/test_populations.h"
#include "particles/engine/transforms/force_transforms.h"

namespace {

// The raw group and node pointers stay usable while the harness holds the populations and nodes.
struct Tree {
    Tree() : tree(DS_SafePtr<ZQI_PtclSys_Physics>(new RootPoints()))
    {
        auto* a = new GroupPoints("a", 2, &log);
        auto* b = new GroupPoints("b", 1, &log);
        groupA = a;
        groupB = b;
        nodeA = &tree.root.AddChild(BuilderNodeHarness::Kind::Emitter, DS_SafePtr<ZQI_PtclSys_Physics>(a));
        nodeB = &nodeA->AddChild(BuilderNodeHarness::Kind::Emitter, DS_SafePtr<ZQI_PtclSys_Physics>(b));
        nodeA->population->shape.SetObject(new ZQI_VGeom2D_Rect());
        for (BuilderNodeHarness* node : {nodeA, nodeB}) {
            // The hook logs which node and whether a shape came, then attaches a recording
            // transform named for the node.
            node->newbornHook = [this, node](Particle& p, ZQI_VGeom2D* shape) {
                log.push_back(std::string(node == nodeA ? "a" : "b") + ":effects:" + (shape ? "shape" : "none"));
                AttachTransform<RecordingTransform>(p, node == nodeA ? "a-fx" : "b-fx", &log);
            };
        }
        nodeB->ownDrawItems = 1;
    }

    // Declared before tree, so the log is built first and destroyed last, outliving the groups
    // that hold its address.
    std::vector<std::string> log;
    BuilderTreeHarness tree;
    GroupPoints* groupA;
    GroupPoints* groupB;
    BuilderNodeHarness* nodeA;
    BuilderNodeHarness* nodeB;
};

// Attach spawns a from the root, then b from a. Each newborn runs the hook, then restarts and
// steps its own and effects transforms at 0.
TEST(BuilderTreeHarness, SpawnSeedsTheWholeTreeAndInitialisesEveryNewborn)
{
    Tree t;
    t.tree.Attach();
    const std::vector<std::string> expected{
        "a:spawn:2",
        "a:effects:none", "a-own:restart", "a-own:0.00", "a-fx:restart", "a-fx:0.00",
        "a:effects:none", "a-own:restart", "a-own:0.00", "a-fx:restart", "a-fx:0.00",
        "b:spawn:2",
        "b:effects:shape", "b-own:restart", "b-own:0.00", "b-fx:restart", "b-fx:0.00",
        "b:effects:shape", "b-own:restart", "b-own:0.00", "b-fx:restart", "b-fx:0.00",
    };
    EXPECT_EQ(t.log, expected);
    ASSERT_EQ(t.groupB->particles.size(), 2u);
    // The kinematic transform comes last, after the node's own.
    const auto& transforms = t.groupB->particles[0]->transforms;
    ASSERT_EQ(transforms.size(), 3u);
    EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(transforms[2].Get()), nullptr);
    // The first child of b hangs on the first particle of a.
    EXPECT_EQ(t.groupB->particles[0]->Parent(), t.groupA->particles[0].Get());
}

TEST(BuilderTreeHarness, ParticlesThatOptOutGetNoKinematicTransform)
{
    Tree t;
    // The opt-out flag on a's children keeps the kinematic transform off every particle of a.
    t.groupA->childFlags = kParticleNoKinematic;
    t.tree.Attach();
    for (const auto& p : t.groupA->particles)
        for (const auto& transform : p->transforms) EXPECT_EQ(dynamic_cast<PtclTr_Kinematic*>(transform.Get()), nullptr);
}

TEST(BuilderTreeHarness, AdvanceUpdatesTopDownWithTheRootParticlesAsContext)
{
    Tree t;
    t.tree.Attach();
    t.groupA->perFrame = 1;
    t.log.clear();
    EXPECT_EQ(t.tree.Step(0.0f), 1);
    EXPECT_EQ(t.tree.Step(0.1f), 1);
    // Each frame: a updates, its newborn is initialised and seeds b, then b updates; every
    // node below the root sees the root's one particle as its context.
    const std::vector<std::string> frame{
        "a:update:1", "a-own:0.00", "a-fx:0.00", "a-own:0.00", "a-fx:0.00",
        "a:effects:none", "a-own:restart", "a-own:0.00", "a-fx:restart", "a-fx:0.00",
        "b:spawn:1", "b:effects:shape", "b-own:restart", "b-own:0.00", "b-fx:restart", "b-fx:0.00",
        "b:update:1",
    };
    ASSERT_GE(t.log.size(), frame.size());
    EXPECT_EQ(std::vector<std::string>(t.log.begin(), t.log.begin() + static_cast<long>(frame.size())), frame);
    // Attach gave two of each. Each of the two steps adds one to a and one matching child to b, so
    // 2 + 1 + 1 = 4.
    EXPECT_EQ(t.groupA->particles.size(), 4u);
    EXPECT_EQ(t.groupB->particles.size(), 4u);
}

TEST(BuilderTreeHarness, TrackNodesDropTheirNewbornsAndResetClearsTheSubtree)
{
    std::vector<std::string> log;
    BuilderTreeHarness tree(DS_SafePtr<ZQI_PtclSys_Physics>(new RootPoints()));
    auto* track = new GroupPoints("t", 1, &log);
    auto* below = new GroupPoints("c", 1, &log);
    BuilderNodeHarness& trackNode = tree.root.AddChild(BuilderNodeHarness::Kind::Track, DS_SafePtr<ZQI_PtclSys_Physics>(track));
    trackNode.AddChild(BuilderNodeHarness::Kind::Emitter, DS_SafePtr<ZQI_PtclSys_Physics>(below));
    track->perFrame = 2;
    tree.Attach();
    log.clear();
    tree.Step(0.0f);
    // The track's newborns get no set-up and seed nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"t:update:1", "t-own:0.00", "c:update:1", "c-own:0.00"}));
    // With perFrame 2, the three particles are the one from Attach and two newborns. A newborn
    // keeps a single transform.
    EXPECT_EQ(track->particles.size(), 3u);
    EXPECT_EQ(track->particles[1]->transforms.size(), 1u);

    // Kept in a local so the particle can still be inspected after the reset removes it.
    DS_SafePtr<Particle> child = below->particles[0];
    // Reset empties every population below the root and marks the removed particles dead. The root
    // keeps its one particle.
    tree.root.Reset();
    EXPECT_TRUE(track->particles.empty());
    EXPECT_TRUE(below->particles.empty());
    EXPECT_TRUE(child->HasFlag(kParticleDead));
    EXPECT_EQ(dynamic_cast<RootPoints*>(tree.root.population.Get())->particles.size(), 1u);
}

TEST(BuilderTreeHarness, StepIsTheClampedAndSpeedScaledTimeDifference)
{
    BuilderTreeHarness tree(DS_SafePtr<ZQI_PtclSys_Physics>(new RootPoints()));
    ParticleList& root = *tree.root.Particles();
    std::vector<float> steps;
    AttachTransform<LambdaTransform>(*root[0], [&](float dt, Particle&) {
        steps.push_back(dt);
        return true;
    });
    // A speed of 2 doubles each step.
    tree.speed.Set(2, nullptr);
    for (float now : {5.0f, 5.05f, 7.0f, 6.0f, 6.1f}) tree.Step(now);
    // The first call and a backward jump to 6 both give 0, and 0.05 becomes 0.1. The 2 s jump to 7
    // is capped to 0.4, the same as 0.2 doubled.
    const std::vector<float> expected{0.0f, 0.1f, 0.4f, 0.0f, 0.2f};
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-5f) << i;
}

}  // namespace
