// The per-particle instance list: its clock, clones that share parameters but draw their own
// random values, skipped empty entries, and effects run directly as transforms.
#include <string>

#include <gtest/gtest.h>

#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/effects/texture_effects.h"
#include "particles/engine/effects/time_func_effects.h"
#include "particles/engine/engine_test_support.h"
#include "platform/win32/crt_rand.h"

namespace {

// Wraps an effect of type T for the node level and returns it through a base-typed safe pointer,
// ready for an EffectList.
template <class T>
DS_SafePtr<ZQI_ParticlSystem_Effect> NewEffect()
{
    return DS_SafePtr<ZQI_ParticlSystem_Effect>(new ZQI_PtclSysEffect<T>());
}

TEST(EffectsVector, ClockGrowsByTheClampedStep)
{
    PtclTr_EffectsVector::EffectList effects{NewEffect<ZQI_PtclSysEffect_ScrollTex>()};
    auto* scroll = dynamic_cast<ZQI_PtclSysEffect_ScrollTex*>(effects[0].Get());
    // Direction 1 turns the scroll on, so the rect start follows the clock.
    scroll->direction->value = 1;
    auto p = NewParticle();
    // The vector keeps a pointer to the node's list. Restart is what clones the list into
    // per-particle instances, so it must run before Apply.
    PtclTr_EffectsVector vector(&effects, nullptr);
    vector.Restart(*p);
    struct Step {
        float dt, clock, rectFrom;
    };
    // Speed 0.5 texture widths per second of effect clock.
    for (const Step s : {Step{0.0f, 0.0f, 0.0f}, Step{0.5f, 0.2f, 0.1f}, Step{0.1f, 0.3f, 0.15f}}) {
        EXPECT_TRUE(vector.Apply(s.dt, *p));
        EXPECT_FLOAT_EQ(vector.context.speed.total, s.clock);
        EXPECT_FLOAT_EQ(p->pictureRect[0], s.rectFrom);
    }
}

TEST(EffectsVector, EmptyEntriesAreSkippedAndAnEmptyListStillRuns)
{
    // The two null entries around the single real effect must be dropped, which leaves one
    // instance.
    PtclTr_EffectsVector::EffectList effects{DS_SafePtr<ZQI_ParticlSystem_Effect>(), NewEffect<ZQI_PtclSysEffect_BgTex>(),
                                             DS_SafePtr<ZQI_ParticlSystem_Effect>()};
    auto p = NewParticle();
    PtclTr_EffectsVector vector(&effects, nullptr);
    vector.Restart(*p);
    ASSERT_EQ(vector.instances.size(), 1u);
    EXPECT_TRUE(vector.Apply(0.1f, *p));
    // The background-texture effect's only visible result is this flag on the particle.
    EXPECT_TRUE(p->HasFlag(kParticleSampleBackground));

    PtclTr_EffectsVector::EffectList none;
    PtclTr_EffectsVector empty(&none, nullptr);
    empty.Restart(*p);
    EXPECT_TRUE(empty.instances.empty());
    // An empty list makes no instances, yet Apply still reports the particle as alive.
    EXPECT_TRUE(empty.Apply(0.1f, *p));
}

TEST(EffectsVector, ClonesShareSlidersAndDrawTheirOwnRandomValues)
{
    // Seeding fixes the draws, so the inequalities of random values below give the same answer on
    // every run.
    crt::srand(7);
    PtclTr_EffectsVector::EffectList effects{NewEffect<ZQI_PtclSysEffect_Spin>(), NewEffect<ZQI_PtclSysEffect_Pulsation>()};
    auto a = NewParticle(), b = NewParticle();
    PtclTr_EffectsVector va(&effects, nullptr), vb(&effects, nullptr);
    va.Restart(*a);
    vb.Restart(*b);
    auto* spinA = dynamic_cast<ZQI_PtclSysEffect_Spin*>(va.instances[0].Get());
    auto* spinB = dynamic_cast<ZQI_PtclSysEffect_Spin*>(vb.instances[0].Get());
    EXPECT_NE(spinA->random, spinB->random);
    // Equal pointers: both clones refer to the node's slider objects rather than copies of them.
    EXPECT_EQ(spinA->speed.Get(), spinB->speed.Get());
    EXPECT_EQ(spinA->direction.mode.Get(), spinB->direction.mode.Get());
    auto* pulseA = dynamic_cast<ZQI_PtclSysEffect_Pulsation*>(va.instances[1].Get());
    auto* pulseB = dynamic_cast<ZQI_PtclSysEffect_Pulsation*>(vb.instances[1].Get());
    // Pulsation draws its own phase per clone, just as spin draws its random value.
    EXPECT_NE(pulseA->randomPhase, pulseB->randomPhase);
    // An edit of the node's slider reaches both particles at once.
    dynamic_cast<ZQI_PtclSysEffect_Spin*>(effects[0].Get())->speed->Set(300, nullptr);
    EXPECT_FLOAT_EQ(spinA->speed->result, 300.0f);
    EXPECT_FLOAT_EQ(spinB->speed->result, 300.0f);

    // A second Restart replaces the instances and draws anew.
    const float before = spinA->random;
    // Restarting builds fresh instances, and with them a new draw from the generator.
    va.Restart(*a);
    EXPECT_NE(dynamic_cast<ZQI_PtclSysEffect_Spin*>(va.instances[0].Get())->random, before);
}

TEST(EffectsVector, InstancesLeaveTheNameWithTheNodesEffect)
{
    PtclTr_EffectsVector::EffectList effects{NewEffect<ZQI_PtclSysEffect_Spin>()};
    ZQI_ParticlSystem_Effect& node = *effects[0];
    // A very long name on the node must not be carried into each per-particle instance.
    node.name = std::u16string(4096, u'x');
    node.timeFlag = true;
    node.descriptor = DS_SafePtr<EffectDescriptor>(new EffectDescriptor());
    auto p = NewParticle();
    PtclTr_EffectsVector vector(&effects, nullptr);
    vector.Restart(*p);
    ASSERT_EQ(vector.instances.size(), 1u);
    const ZQI_ParticlSystem_Effect& instance = *vector.instances[0];
    EXPECT_TRUE(instance.name.empty());
    // The time flag is copied into the instance, and the descriptor pointer is shared, not
    // duplicated.
    EXPECT_TRUE(instance.timeFlag);
    EXPECT_EQ(instance.descriptor.Get(), node.descriptor.Get());
    // Cloning leaves the node's own name intact.
    EXPECT_EQ(node.name.size(), 4096u);
}

TEST(EffectsVector, InitialisationRunsForAllBeforeTheBirthFrame)
{
    // Two motion-law effects both initialise the newborn, in list order: the second law's
    // direction wins.
    auto first = NewEffect<ZQI_PtclSysEffect_MotionLaw>(), second = NewEffect<ZQI_PtclSysEffect_MotionLaw>();
    // Assumes the default law of a motion-law effect is a vector law. Direction 90 becomes (cos
    // 90, -sin 90) x 100 = (0, -100, 0), which overwrites the first law's (100, 0, 0).
    static_cast<ZQI_PtclSysMLaw_Vector*>(dynamic_cast<ZQI_PtclSysEffect_MotionLaw*>(second.Get())->law.Get())
        ->direction.Set(90, nullptr);
    PtclTr_EffectsVector::EffectList effects{first, second};
    auto p = NewParticle();
    PtclTr_EffectsVector vector(&effects, nullptr);
    vector.Restart(*p);
    ExpectVectorNear(p->Velocity(), D3DXVECTOR3(0.0f, -100.0f, 0.0f), 1e-3f);
}

TEST(EffectsVector, AnEffectAttachedAsATransformRunsAsInTheBirthFrame)
{
    // Clock 0 every frame: a spin driven by the clock never turns; a spinner follows the age.
    auto p = NewParticle();
    // Here the effect is attached to the particle directly as a transform, with no instance list.
    // Its clock therefore stays at 0 on every Apply.
    auto& spin = AttachTransform<ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spin>>(*p);
    // With the time flag set, the spin follows the effect clock. Since that clock is 0, the
    // rotation stays the identity despite the 0.5 s step.
    spin.timeFlag = true;
    p->channels[kChannelAge] = 0.9f;
    static_cast<ZQI_PtclTransform&>(spin).Apply(0.5f, *p);
    ExpectMatrixNear(p->rotation, IdentityMatrix());

    auto q = NewParticle();
    auto& spinner = AttachTransform<ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spiner>>(*q);
    // The spinner follows the particle's age rather than the clock. With random 1 and age 0.9 it
    // ends at a 90 degree turn about z.
    spinner.random = 1.0f;
    q->channels[kChannelAge] = 0.9f;
    static_cast<ZQI_PtclTransform&>(spinner).Apply(0.5f, *q);
    D3DXMATRIX expected;
    // 0.017453292 is pi / 180 and converts degrees to radians.
    D3DXMatrixRotationZ(&expected, 90.0f * 0.017453292f);
    ExpectMatrixNear(q->rotation, expected);
}

}  // namespace
