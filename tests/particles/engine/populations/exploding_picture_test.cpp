// The exploding picture: its alternation of assembled points and flying fragments, how long
// fragments live, the fragment counts and their cap, and its stored record.
#include <gtest/gtest.h>

#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/transforms/life_transforms.h"

namespace {

// Makes n fresh root particles to act as parents.
ParticleList Roots(int n)
{
    ParticleList roots;
    for (int i = 0; i < n; ++i) roots.push_back(NewParticle());
    return roots;
}

// A fresh picture starts assembled with a 1.0 s phase, and spawning gives one assembled point per
// root.
TEST(ExplodingPic, AlternatesOnePhasePerUpdateKeepingTheOvershoot)
{
    ZQI_PtclSysPhys_ExplodingPic pic;
    pic.fragmentsPerParent.value = 4;
    const ParticleList roots = Roots(2);
    EXPECT_FLOAT_EQ(pic.phaseLength, 1.0f);
    ASSERT_EQ(pic.SpawnFor(&roots).size(), 2u);  // the assembled points

    // 0.5 s stays inside the first phase, so nothing is born.
    EXPECT_TRUE(pic.Update(&roots, 0.5f).empty());
    // The clock reaches 3.0 s and the 1.0 s phase ends. Only one phase change happens in this
    // call, and the 2.0 s overshoot carries into the exploded phase.
    const ParticleList fragments = pic.Update(&roots, 2.5f);
    EXPECT_EQ(pic.phase, ZQI_PtclSysPhys_ExplodingPic::kExploded);
    EXPECT_FLOAT_EQ(pic.timeInPhase, 2.0f);
    // There are four fragments per root, grouped by root: 0 to 3 from the first root, 4 to 7 from
    // the second.
    ASSERT_EQ(fragments.size(), 8u);
    EXPECT_EQ(pic.particles.size(), 8u);  // the points are gone
    EXPECT_EQ(fragments[0]->Parent(), roots[0].Get());
    EXPECT_EQ(fragments[4]->Parent(), roots[1].Get());

    const ParticleList assembled = pic.Update(&roots, 0.0f);  // 2.0 s is past the exploded phase too
    EXPECT_EQ(pic.phase, ZQI_PtclSysPhys_ExplodingPic::kAssembled);
    // No time passes, yet the 2.0 s carried over exceeds the exploded phase. Switching back leaves
    // 1.0 s, so that exploded phase lasted 1.0 s.
    EXPECT_FLOAT_EQ(pic.timeInPhase, 1.0f);
    EXPECT_EQ(assembled.size(), 2u);
    // The fragments fly on into the assembled phase until their own life ends.
    EXPECT_EQ(pic.particles.size(), 10u);
}

TEST(ExplodingPic, FragmentsFlyOutSpinAndDie)
{
    ZQI_PtclSysPhys_ExplodingPic pic;
    pic.fragmentsPerParent.value = 1;
    const ParticleList roots = Roots(1);
    // Explode makes fragments directly, without waiting for a phase change.
    const ParticleList fragments = pic.Explode(&roots);
    ASSERT_EQ(fragments.size(), 1u);
    Particle& f = *fragments[0];
    EXPECT_FALSE(f.HasFlag(kParticleRelative));
    EXPECT_NEAR(D3DXVec3Length(&f.Direction()), 1.0f, 1e-5f);
    ExpectVectorNear(f.Position(), f.Direction() * 0.5f);
    const float speed = D3DXVec3Length(&f.Velocity());
    EXPECT_GE(speed, 300.0f - 1e-3f);  // 600 with a 50 % jitter
    EXPECT_LE(speed, 600.0f + 1e-3f);
    ASSERT_EQ(f.transforms.size(), 3u);
    const auto* size = dynamic_cast<PtclTr_PrmMultiplicator*>(f.transforms[0].Get());
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->channel, kChannelSize);
    EXPECT_GE(size->factor, 0.04f - 1e-6f);
    EXPECT_LE(size->factor, 0.08f + 1e-6f);
    const auto* timer = dynamic_cast<PtclTr_DieOnTimer*>(f.transforms[1].Get());
    ASSERT_NE(timer, nullptr);
    const auto* spin = dynamic_cast<ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spiner>*>(f.transforms[2].Get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->speed.Get(), pic.spin.speed.Get());  // shared with the template
    // Update returns true while the fragment lives: at half the timer's limit it does, and at the
    // full limit it dies.
    EXPECT_TRUE(f.Update(timer->limit * 0.5f));
    EXPECT_FALSE(f.Update(timer->limit));
}

TEST(ExplodingPic, NoFragmentsOnlyRemovesThePointsAndCountsAreCapped)
{
    ZQI_PtclSysPhys_ExplodingPic none;
    none.fragmentsPerParent.value = 0;
    const ParticleList roots = Roots(3);
    none.SpawnFor(&roots);
    // With zero fragments per parent, the switch to exploded after 1.5 s removes the assembled
    // points and adds nothing.
    EXPECT_TRUE(none.Update(&roots, 1.5f).empty());
    EXPECT_TRUE(none.particles.empty());
    EXPECT_TRUE(none.Explode(nullptr).empty());

    ZQI_PtclSysPhys_ExplodingPic huge;
    huge.fragmentsPerParent.value = 0xFFFFFFFFu;
    // An all-ones count per parent is held to one call's newborns.
    EXPECT_EQ(huge.Explode(&roots).size(), kMaxNewbornsPerCall);
}

TEST(ExplodingPic, ClearRestartsAssembledWithAFreshLength)
{
    ZQI_PtclSysPhys_ExplodingPic pic;
    // These bounds give the 2.0 s to 3.0 s range from which Clear draws the new assembled length.
    pic.assembledMin.Set(200, nullptr);
    pic.assembledMax.Set(300, nullptr);
    const ParticleList roots = Roots(1);
    // 1.5 s passes the 1.0 s assembled phase set at construction, so the picture is exploded
    // before Clear.
    pic.Update(&roots, 1.5f);
    ASSERT_EQ(pic.phase, ZQI_PtclSysPhys_ExplodingPic::kExploded);
    pic.Clear();
    EXPECT_EQ(pic.phase, ZQI_PtclSysPhys_ExplodingPic::kAssembled);
    EXPECT_FLOAT_EQ(pic.timeInPhase, 0.0f);
    EXPECT_GE(pic.phaseLength, 2.0f);
    EXPECT_LE(pic.phaseLength, 3.0f);
    EXPECT_TRUE(pic.particles.empty());
}

// Builds a stored exploding picture: eleven 32-bit field values, a saved spin effect with
// direction mode 1, then a constant point group level with count 1 over the points base.
Bytes ExplodingBytes()
{
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spin> spin;
    spin.direction.mode->value = 1;
    const Bytes spinBytes = WriteWith([&](DS_IOF_Archive& ar) { spin.Save(ar); });
    return Cat({Header("ZQI_PtclSysPhys_ExplodingPic", 1), Le32(50), Le32(150), Le32(200), Le32(400), Le32(12), Le32(10),
                Le32(20), Le32(100), Le32(0), Le32(30), Le32(40), spinBytes, Header("ZQI_PtclSysPhys_ConstPntGroup", 1),
                Le32(1), PointsBase()});
}

TEST(ExplodingPicRecord, ReadsEveryFieldSavesAgainAndEveryCutFails)
{
    // Pass 0 checks the item as read; pass 1 saves it and reads it back first, so Save must keep
    // every field.
    for (int pass = 0; pass < 2; ++pass) {
        auto pic = ReadItem<ZQI_PtclSysPhys_ExplodingPic>(ExplodingBytes());
        ASSERT_NE(pic, nullptr);
        if (pass == 1) {
            const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { pic->Save(ar); });
            pic = ReadItem<ZQI_PtclSysPhys_ExplodingPic>(saved);
            ASSERT_NE(pic, nullptr);
        }
        EXPECT_FLOAT_EQ(pic->assembledMin.result, 0.5f);
        EXPECT_FLOAT_EQ(pic->assembledMax.result, 1.5f);
        EXPECT_FLOAT_EQ(pic->explodedMin.result, 2.0f);
        EXPECT_FLOAT_EQ(pic->explodedMax.result, 4.0f);
        EXPECT_EQ(pic->fragmentsPerParent.value, 12u);
        EXPECT_FLOAT_EQ(pic->fragmentSize.result, 0.1f);
        EXPECT_FLOAT_EQ(pic->fragmentSize.jitter.result, 0.8f);
        EXPECT_FLOAT_EQ(pic->fragmentLife.result, 1.0f);
        EXPECT_FLOAT_EQ(pic->fragmentSpeed.result, 300.0f);
        EXPECT_FLOAT_EQ(pic->fragmentSpeed.jitter.result, 0.6f);
        EXPECT_EQ(pic->spin.direction.mode->value, 1);
        EXPECT_EQ(pic->count.value, 1u);
    }
    // Every shortened copy of the bytes must fail to read.
    ExpectEveryItemCutFails(ExplodingBytes());
}

}  // namespace
