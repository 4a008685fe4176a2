// Node effects in a builder tree as the nodes drive them: a root population, point groups as
// emitters, each newborn given its instances, its birth step and then the kinematic step.
#include <gtest/gtest.h>

#include "particles/engine/effects/force_effects.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/harness/builder_tree_harness.h"
#include "particles/engine/laws/tunnel_law.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/root_population.h"
#include "particles/engine/transforms/force_transforms.h"

namespace {

template <class T>
DS_SafePtr<ZQI_ParticlSystem_Effect> NewEffect()
{
    return DS_SafePtr<ZQI_ParticlSystem_Effect>(new ZQI_PtclSysEffect<T>());
}

BuilderNodeHarness& AddGroup(BuilderNodeHarness& parent, unsigned count, const PtclTr_EffectsVector::EffectList* effects)
{
    auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
    group->count.value = count;
    BuilderNodeHarness& node = parent.AddChild(BuilderNodeHarness::Kind::Emitter, DS_SafePtr<ZQI_PtclSys_Physics>(group));
    node.newbornHook = [effects](Particle& p, ZQI_VGeom2D* shape) { AttachTransform<PtclTr_EffectsVector>(p, effects, shape); };
    return node;
}

TEST(EffectsInTree, LawAtBirthThenForcesEveryFrame)
{
    auto law = NewEffect<ZQI_PtclSysEffect_MotionLaw>();
    auto gravity = NewEffect<ZQI_PtclSysEffect_ForceGravitation>();
    dynamic_cast<ZQI_PtclSysEffect_ForceGravitation*>(gravity.Get())->strength->Set(100, nullptr);
    const PtclTr_EffectsVector::EffectList effects{law, gravity};

    auto tunnelLaw = NewEffect<ZQI_PtclSysEffect_MotionLaw>();
    dynamic_cast<ZQI_PtclSysEffect_MotionLaw*>(tunnelLaw.Get())->law =
        DS_SafePtr<ZQI_PtclSys_MotionLaw>(new ZQI_PtclSysMLCentred_Tunel());
    const PtclTr_EffectsVector::EffectList tunnelEffects{tunnelLaw};

    BuilderTreeHarness tree(DS_SafePtr<ZQI_PtclSys_Physics>(new ZQI_PtclSysPhys_RootPnt(D3DXVECTOR3(100.0f, 50.0f, 0.0f))));
    BuilderNodeHarness& falling = AddGroup(tree.root, 2, &effects);
    BuilderNodeHarness& tunnel = AddGroup(tree.root, 1, &tunnelEffects);
    tree.Attach();

    ParticleList& children = *falling.Particles();
    ASSERT_EQ(children.size(), 2u);
    for (const auto& child : children) {
        // Birth: the law's velocity; the birth frame's force is cleared by the next frame.
        ExpectVectorNear(child->Velocity(), D3DXVECTOR3(100.0f, 0.0f, 0.0f), 1e-3f);
        ASSERT_EQ(child->transforms.size(), 2u);
        EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(child->transforms[1].Get()), nullptr);
    }
    ParticleList& tunnelled = *tunnel.Particles();
    ASSERT_EQ(tunnelled.size(), 1u);
    EXPECT_TRUE(tunnelled[0]->HasFlag(kParticleNoKinematic));
    EXPECT_EQ(tunnelled[0]->transforms.size(), 2u);  // instances and the tunnel's own step

    tree.Step(0.0f);
    tree.Step(0.1f);
    for (const auto& child : children) {
        auto* vector = dynamic_cast<PtclTr_EffectsVector*>(child->transforms[0].Get());
        ASSERT_NE(vector, nullptr);
        EXPECT_FLOAT_EQ(vector->context.speed.total, 0.1f);
        // v += (0, 100, 0) x 0.1
        ExpectVectorNear(child->Velocity(), D3DXVECTOR3(100.0f, 10.0f, 0.0f), 1e-3f);
    }
}

}  // namespace
