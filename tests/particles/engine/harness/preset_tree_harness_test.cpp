#include "particles/engine/harness/preset_tree_harness.h"

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"

namespace {

// One particle per parent, relative to it and dying with it; `perEmit` more every step.
PresetGeometryHooks Geometry(int perEmit = 0)
{
    auto make = [](const DS_SafePtr<Particle>& parent) {
        DS_SafePtr<Particle> p = NewChild(parent, kParticleRelative | kParticleDiesWithParent);
        return ParticleList{p};
    };
    PresetGeometryHooks hooks;
    hooks.createInitial = make;
    hooks.emit = [make, perEmit](float, const DS_SafePtr<Particle>& parent) {
        ParticleList out;
        for (int i = 0; i < perEmit; ++i) out.push_back(make(parent)[0]);
        return out;
    };
    return hooks;
}

TEST(PresetTreeHarness, StemsEmitAroundTheirParentsAndSeedTheirChildren)
{
    DS_SafePtr<Particle> root = NewParticle();
    PresetNodeHarness stem(PresetNodeHarness::Kind::Stem, Geometry(2));
    PresetNodeHarness& inner = stem.AddChild(PresetNodeHarness::Kind::Stem, Geometry(1));
    PresetNodeHarness& leaf = inner.AddChild(PresetNodeHarness::Kind::Leaf, Geometry());
    EXPECT_EQ(stem.Depth(), 0);
    EXPECT_EQ(leaf.Depth(), 2);

    stem.NewParent(root);
    EXPECT_EQ(stem.particles.size(), 1u);
    EXPECT_EQ(inner.particles.size(), 1u);
    EXPECT_EQ(leaf.particles.size(), 1u);

    EXPECT_EQ(stem.Update(0.1f, ParticleList{root}), 1);
    // The top stem emitted 2, each seeding one inner particle; the inner stem then emitted one
    // around each of the top stem's 3 particles, and every new inner particle seeded a leaf one.
    EXPECT_EQ(stem.particles.size(), 3u);
    EXPECT_EQ(inner.particles.size(), 6u);
    EXPECT_EQ(leaf.particles.size(), 6u);
    EXPECT_EQ(inner.particles.back()->Parent(), stem.particles.back().Get());

    // A stem without parents emits nothing but keeps updating its particles.
    EXPECT_EQ(stem.Update(0.1f, ParticleList{}), 1);
    EXPECT_EQ(stem.particles.size(), 3u);
}

TEST(PresetTreeHarness, KillAllReseedsFromTheParentsParticles)
{
    DS_SafePtr<Particle> root = NewParticle();
    PresetNodeHarness stem(PresetNodeHarness::Kind::Stem, Geometry(1));
    PresetNodeHarness& leaf = stem.AddChild(PresetNodeHarness::Kind::Leaf, Geometry());
    stem.NewParent(root);
    stem.Update(0.1f, ParticleList{root});
    ASSERT_EQ(leaf.particles.size(), 2u);
    const ParticleList old = leaf.particles;
    leaf.KillAll();
    for (const auto& p : old) EXPECT_TRUE(p->HasFlag(kParticleDead));
    EXPECT_EQ(leaf.particles.size(), 4u);
    leaf.Update(0.1f, stem.particles);
    EXPECT_EQ(leaf.particles.size(), 2u);

    stem.ClearAll();
    EXPECT_TRUE(stem.particles.empty());
    EXPECT_TRUE(leaf.particles.empty());
    // A stem without children draws nothing.
    PresetNodeHarness lone(PresetNodeHarness::Kind::Stem, Geometry(1));
    EXPECT_EQ(lone.Update(0.1f, ParticleList{root}), 0);
    EXPECT_EQ(lone.particles.size(), 1u);
}

}  // namespace
