// The builder tree's calls in the order a population and its particles see them: a spawn
// initialises every newborn (its own transforms restarted, the node's effect instances, the
// kinematic step last) before it seeds the next level; a frame updates top down with the root
// particles as context; a track drops the newborns of its updates; a reset empties the subtree;
// and the step reaching the particles is the clamped, speed-scaled time difference.
#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "logging_populations.h"
#include "particles/engine/transforms/force_transforms.h"
#include "tree_test_support.h"

namespace {

using treetest::AddEmitter;
using treetest::GroupPoints;

// Logs "name:restart" when a newborn gets its instance and "name:step" on every Apply.
class RecordingEffect : public ZQI_ParticlSystem_Effect {
public:
    RecordingEffect(std::string n, std::vector<std::string>* l) : name_(std::move(n)), log_(l) {}

    bool Save(DS_IOF_Archive&) override { return false; }
    bool InitForParticle(Particle&) override
    {
        log_->push_back(name_ + ":restart");
        return true;
    }
    bool Apply(EffectContext& context, Particle&) override
    {
        log_->push_back(name_ + ":" + std::to_string(context.speed.step).substr(0, 4));
        return true;
    }
    std::unique_ptr<ZQI_ParticlSystem_Effect> Clone() const override { return std::make_unique<RecordingEffect>(*this); }
    bool Accept(ParticleEffectVisitor&) override { return false; }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// An emitter that takes one draw item of its own, as a drawing node does.
class OneItemEmitter : public ZQI_PtclSysNode_Emitter {
public:
    int Advance(float dt, const ParticleList* rootParticles) override
    {
        return ZQI_PtclSysNode_Emitter::Advance(dt, rootParticles) + 1;
    }
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override
    {
        ++drawIndex;
        ZQI_PtclSysNode_Emitter::BuildDrawItems(object, drawIndex);
    }
};

PtclTr_EffectsVector* EffectsOf(const Particle& p)
{
    for (const auto& transform : p.transforms)
        if (auto* vector = dynamic_cast<PtclTr_EffectsVector*>(transform.Get())) return vector;
    return nullptr;
}

// Root at (100, 50) -> a (two children per parent, a rectangle as its shape) -> b (one per
// parent, one draw item); each with a recording effect.
struct Tree {
    Tree()
    {
        description.root->physics->position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
        groupA = new GroupPoints("a", 2, &log);
        groupB = new GroupPoints("b", 1, &log);
        nodeA = &AddEmitter(*description.root, groupA);
        nodeB = &AddEmitter(*nodeA, groupB, new OneItemEmitter());
        groupA->shape.SetObject(new ZQI_VGeom2D_Rect());
        nodeA->effects.value.emplace_back(new RecordingEffect("a-fx", &log));
        nodeB->effects.value.emplace_back(new RecordingEffect("b-fx", &log));
    }
    ZQI_PtclSys_Obj& Build()
    {
        made = description.CreateRenderObject();
        return static_cast<ZQI_PtclSys_Obj&>(*made);
    }

    std::vector<std::string> log;
    ZQI_PtclSys_Builder description;
    std::unique_ptr<DS_ABObj> made;
    GroupPoints* groupA;
    GroupPoints* groupB;
    ZQI_PtclSysNode_Emitter* nodeA;
    ZQI_PtclSysNode_Emitter* nodeB;
};

TEST(TreeFrameOrder, SpawnSeedsTheWholeTreeAndInitialisesEveryNewborn)
{
    Tree t;
    t.Build();
    const std::vector<std::string> expected{
        "a:spawn:2",
        "a-own:restart", "a-own:0.00", "a-fx:restart", "a-fx:0.00",
        "a-own:restart", "a-own:0.00", "a-fx:restart", "a-fx:0.00",
        "b:spawn:2",
        "b-own:restart", "b-own:0.00", "b-fx:restart", "b-fx:0.00",
        "b-own:restart", "b-own:0.00", "b-fx:restart", "b-fx:0.00",
    };
    EXPECT_EQ(t.log, expected);
    ASSERT_EQ(t.groupB->particles.size(), 2u);
    // The node's effects come after what the population gave, the kinematic step last.
    const auto& transforms = t.groupB->particles[0]->transforms;
    ASSERT_EQ(transforms.size(), 3u);
    EXPECT_NE(dynamic_cast<PtclTr_EffectsVector*>(transforms[1].Get()), nullptr);
    EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(transforms[2].Get()), nullptr);
    EXPECT_EQ(t.groupB->particles[0]->Parent(), t.groupA->particles[0].Get());
    // The effects see the shape of the parent node's population: none under the root.
    EXPECT_EQ(EffectsOf(*t.groupA->particles[0])->context.sourceShape, nullptr);
    EXPECT_EQ(EffectsOf(*t.groupB->particles[0])->context.sourceShape, t.groupA->Shape());
}

TEST(TreeFrameOrder, ParticlesThatOptOutGetNoKinematicTransform)
{
    Tree t;
    t.groupA->childFlags = kParticleNoKinematic;
    t.Build();
    ASSERT_EQ(t.groupA->particles.size(), 2u);
    for (const auto& p : t.groupA->particles)
        for (const auto& transform : p->transforms) EXPECT_EQ(dynamic_cast<PtclTr_Kinematic*>(transform.Get()), nullptr);
}

TEST(TreeFrameOrder, AdvanceUpdatesTopDownWithTheRootParticlesAsContext)
{
    Tree t;
    ZQI_PtclSys_Obj& object = t.Build();
    t.groupA->perFrame = 1;
    t.log.clear();
    object.Update(0.0f);
    EXPECT_EQ(object.items.size(), 1u);
    object.Update(0.1f);
    EXPECT_EQ(object.items.size(), 1u);
    // Each frame: a updates, its newborn is initialised and seeds b, then b updates; every
    // node below the root sees the root's one particle as its context.
    const std::vector<std::string> frame{
        "a:update:1", "a-own:0.00", "a-fx:0.00", "a-own:0.00", "a-fx:0.00",
        "a-own:restart", "a-own:0.00", "a-fx:restart", "a-fx:0.00",
        "b:spawn:1", "b-own:restart", "b-own:0.00", "b-fx:restart", "b-fx:0.00",
        "b:update:1",
    };
    ASSERT_GE(t.log.size(), frame.size());
    EXPECT_EQ(std::vector<std::string>(t.log.begin(), t.log.begin() + static_cast<long>(frame.size())), frame);
    EXPECT_EQ(t.groupA->particles.size(), 4u);
    EXPECT_EQ(t.groupB->particles.size(), 4u);
}

TEST(TreeFrameOrder, TrackNodesDropTheirNewbornsAndResetClearsTheSubtree)
{
    std::vector<std::string> log;
    ZQI_PtclSys_Builder description;
    auto* track = new GroupPoints("t", 1, &log);
    auto* below = new GroupPoints("c", 1, &log);
    auto& trackNode = AddEmitter(*description.root, track, new ZQI_PtclSysNode_Track());
    AddEmitter(trackNode, below);
    track->perFrame = 2;
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    log.clear();
    object->Update(0.0f);
    // The track's newborns get no set-up and seed nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"t:update:1", "t-own:0.00", "c:update:1", "c-own:0.00"}));
    ASSERT_EQ(track->particles.size(), 3u);
    EXPECT_EQ(track->particles[1]->transforms.size(), 1u);

    DS_SafePtr<Particle> child = below->particles.at(0);
    description.root->Reset();
    EXPECT_TRUE(track->particles.empty());
    EXPECT_TRUE(below->particles.empty());
    EXPECT_TRUE(child->HasFlag(kParticleDead));
    EXPECT_EQ(description.root->physics->particles.size(), 1u);
}

TEST(TreeFrameOrder, TheStepReachingTheParticlesIsTheClampedAndSpeedScaledTimeDifference)
{
    ZQI_PtclSys_Builder description;
    std::vector<float> steps;
    AttachTransform<LambdaTransform>(*description.root->physics->particles.at(0), [&](float dt, Particle&) {
        steps.push_back(dt);
        return true;
    });
    description.speed.Set(200, nullptr);
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    for (float now : {0.0f, 0.05f, 2.0f, 1.0f, 1.1f}) object->Update(now);
    const std::vector<float> expected{0.0f, 0.1f, 0.4f, 0.0f, 0.2f};
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(steps[i], expected[i], 1e-5f) << i;
}

}  // namespace
