// Node effects in a builder tree: point groups as emitters under the root, each newborn given
// its instances, its birth step and then the kinematic step.
#include <gtest/gtest.h>

#include "particles/engine/effects/force_effects.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/laws/tunnel_law.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/root_population.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/tree_test_support.h"

namespace {

// Builds a node-level effect of type T inside the ZQI_PtclSysEffect wrapper. It hands it back
// through a safe pointer typed as the base effect, so it can go straight into an EffectList.
template <class T>
DS_SafePtr<ZQI_ParticlSystem_Effect> NewEffect()
{
    return DS_SafePtr<ZQI_ParticlSystem_Effect>(new ZQI_PtclSysEffect<T>());
}

// Adds a constant point group of `count` points as an emitter under `parent` and gives that
// emitter node the effect list. The node is returned so the test can reach its particles once the
// render object has been built.
ZQI_PtclSysNode_Emitter& AddGroup(ZQI_PtclSys_Node& parent, unsigned count, const PtclTr_EffectsVector::EffectList& effects)
{
    auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
    group->count.value = count;
    ZQI_PtclSysNode_Emitter& node = treetest::AddEmitter(parent, group);
    node.effects.value = effects;
    return node;
}

TEST(EffectsInTree, LawAtBirthThenForcesEveryFrame)
{
    auto law = NewEffect<ZQI_PtclSysEffect_MotionLaw>();
    auto gravity = NewEffect<ZQI_PtclSysEffect_ForceGravitation>();
    // Sets the gravity strength to 100. This is the (0, 100, 0) force that the second frame adds
    // into the velocity below.
    dynamic_cast<ZQI_PtclSysEffect_ForceGravitation*>(gravity.Get())->strength->Set(100, nullptr);
    // Order matters here: the law comes first and sets the birth velocity, then gravity acts on
    // it.
    const PtclTr_EffectsVector::EffectList effects{law, gravity};

    auto tunnelLaw = NewEffect<ZQI_PtclSysEffect_MotionLaw>();
    // Replaces the default law with the centred tunnel law. That law takes over the motion itself,
    // so the newborn gets no kinematic step.
    dynamic_cast<ZQI_PtclSysEffect_MotionLaw*>(tunnelLaw.Get())->law =
        DS_SafePtr<ZQI_PtclSys_MotionLaw>(new ZQI_PtclSysMLCentred_Tunel());
    const PtclTr_EffectsVector::EffectList tunnelEffects{tunnelLaw};

    ZQI_PtclSys_Builder description;
    // Moves the root off the origin, so the groups emit from a parent that is not at zero.
    description.root->physics->position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    ZQI_PtclSysNode_Emitter& falling = AddGroup(*description.root, 2, effects);
    ZQI_PtclSysNode_Emitter& tunnel = AddGroup(*description.root, 1, tunnelEffects);
    // Building the render object creates the particles. The groups' particle lists are read only
    // after this call.
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();

    ParticleList& children = *falling.GetParticles();
    ASSERT_EQ(children.size(), 2u);
    for (const auto& child : children) {
        // Birth: the law's velocity; the birth frame's force is cleared by the next frame.
        ExpectVectorNear(child->Velocity(), D3DXVECTOR3(100.0f, 0.0f, 0.0f), 1e-3f);
        // Slot 0 holds the per-particle effect instances and slot 1 the kinematic step that
        // follows them.
        ASSERT_EQ(child->transforms.size(), 2u);
        EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(child->transforms[1].Get()), nullptr);
    }
    ParticleList& tunnelled = *tunnel.GetParticles();
    ASSERT_EQ(tunnelled.size(), 1u);
    EXPECT_TRUE(tunnelled[0]->HasFlag(kParticleNoKinematic));
    EXPECT_EQ(tunnelled[0]->transforms.size(), 2u);  // instances and the tunnel's own step

    // The zero step adds nothing to the effect clock and clears the force left from birth. The 0.1
    // s step then adds gravity once: the clock total becomes 0.1 and the velocity y becomes 100 x
    // 0.1 = 10.
    object->Update(0.0f);
    object->Update(0.1f);
    for (const auto& child : children) {
        auto* vector = dynamic_cast<PtclTr_EffectsVector*>(child->transforms[0].Get());
        ASSERT_NE(vector, nullptr);
        EXPECT_FLOAT_EQ(vector->context.speed.total, 0.1f);
        // v += (0, 100, 0) x 0.1
        ExpectVectorNear(child->Velocity(), D3DXVECTOR3(100.0f, 10.0f, 0.0f), 1e-3f);
    }
}

}  // namespace
