// The preset tree's walk: stems emit around their parents and seed their children, depths
// follow the links, KillAll re-seeds from the parent's living particles, and building and
// drawing take as many items as the update counted.
#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "preset_fixture.h"

namespace {

using namespace presettest;

TEST(PresetTreeWalk, StemsEmitAroundTheirParentsAndSeedTheirChildren)
{
    ZQI_PSTree_Root tree;
    ZQI_PSTree_Stem& stem = Hang(tree, WithGeometry(new ZQI_PSTree_Stem(), 2));
    ZQI_PSTree_Stem& inner = Hang(stem, WithGeometry(new ZQI_PSTree_Stem(), 1));
    ZQI_PSTree_Leaf& leaf = Hang(inner, WithGeometry(new ZQI_PSTree_Leaf()));
    EXPECT_EQ(stem.geometry->depth, 0);
    EXPECT_EQ(inner.geometry->depth, 1);
    EXPECT_EQ(leaf.geometry->depth, 2);

    const DS_SafePtr<Particle> root = NewParticle();
    stem.NewParent(root);
    EXPECT_EQ(stem.Particles().size(), 1u);
    EXPECT_EQ(inner.Particles().size(), 1u);
    EXPECT_EQ(leaf.Particles().size(), 1u);

    EXPECT_EQ(stem.Update(0.1f, ParticleList{root}), 1);
    // The top stem emitted 2, each seeding one inner particle; the inner stem then emitted one
    // around each of the top stem's 3 particles, and every new inner particle seeded a leaf one.
    EXPECT_EQ(stem.Particles().size(), 3u);
    EXPECT_EQ(inner.Particles().size(), 6u);
    EXPECT_EQ(leaf.Particles().size(), 6u);
    EXPECT_EQ(inner.Particles().back()->Parent(), stem.Particles().back().Get());

    // A stem without parents emits nothing but keeps updating its particles.
    EXPECT_EQ(stem.Update(0.1f, ParticleList{}), 1);
    EXPECT_EQ(stem.Particles().size(), 3u);
}

TEST(PresetTreeWalk, KillAllReseedsFromTheParentsParticles)
{
    ZQI_PSTree_Root tree;
    ZQI_PSTree_Stem& stem = Hang(tree, WithGeometry(new ZQI_PSTree_Stem(), 1));
    ZQI_PSTree_Leaf& leaf = Hang(stem, WithGeometry(new ZQI_PSTree_Leaf()));
    const DS_SafePtr<Particle> root = NewParticle();
    stem.NewParent(root);
    stem.Update(0.1f, ParticleList{root});
    ASSERT_EQ(leaf.Particles().size(), 2u);
    const ParticleList old = leaf.Particles();
    leaf.KillAll();
    for (const auto& p : old) EXPECT_TRUE(p->HasFlag(kParticleDead));
    EXPECT_EQ(leaf.Particles().size(), 4u);
    leaf.Update(0.1f, stem.Particles());
    EXPECT_EQ(leaf.Particles().size(), 2u);

    stem.ClearAll();
    EXPECT_TRUE(stem.Particles().empty());
    EXPECT_TRUE(leaf.Particles().empty());
    // A stem without children draws nothing.
    ZQI_PSTree_Stem& lone = Hang(tree, WithGeometry(new ZQI_PSTree_Stem(), 1));
    EXPECT_EQ(lone.Update(0.1f, ParticleList{root}), 0);
    EXPECT_EQ(lone.Particles().size(), 1u);
    // A top node asks the tree itself, which seeds it from the root particle.
    ZQI_PSTree_Leaf& top = Hang(tree, WithGeometry(new ZQI_PSTree_Leaf()));
    top.KillAll();
    ASSERT_EQ(top.Particles().size(), 1u);
    EXPECT_EQ(top.Particles().front()->Parent(), tree.rootParticle.Get());
}

// Logs every item taken by the build and by the draw.
class ItemLoggingLeaf : public ZQI_PSTree_Leaf {
public:
    ItemLoggingLeaf(int label, std::vector<int>* built, std::vector<int>* drawn) : label_(label), built_(built), drawn_(drawn) {}
    void BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex) override
    {
        built_->push_back(label_ * 100 + drawIndex);
        ZQI_PSTree_Leaf::BuildVertices(mesh, drawIndex);
    }
    void Draw(ZQI_PtclSys_Mesh& mesh, int& drawIndex, ID3DXEffect* effect, DS_ABRender& compositor,
              int& layersLeft) override
    {
        drawn_->push_back(label_ * 100 + drawIndex);
        ZQI_PSTree_Leaf::Draw(mesh, drawIndex, effect, compositor, layersLeft);
    }

private:
    int label_;
    std::vector<int>* built_;
    std::vector<int>* drawn_;
};

TEST(PresetTreeWalk, BuildAndDrawTakeTheItemsTheUpdateCountedInReverseOrder)
{
    ZQI_PSTree_Root tree;
    std::vector<int> built, drawn;
    ZQI_PSTree_Stem& stem = Hang(tree, WithGeometry(new ZQI_PSTree_Stem(), 1));
    Hang(stem, WithGeometry(new ItemLoggingLeaf(1, &built, &drawn)));
    Hang(stem, WithGeometry(new ItemLoggingLeaf(2, &built, &drawn)));
    Hang(tree, WithGeometry(new ItemLoggingLeaf(3, &built, &drawn)));
    std::unique_ptr<DS_ABObj> object = tree.CreateRenderObject();
    auto& mesh = static_cast<ZQI_PtclSys_Mesh&>(*object);
    object->Update(0.0f);
    EXPECT_EQ(mesh.items.size(), 3u);
    compositortest::CountingLight light;
    int layers = 0;
    object->DrawLayered(light, layers);
    // Last node first, last child first, each on the next item.
    EXPECT_EQ(built, (std::vector<int>{300, 201, 102}));
    EXPECT_EQ(drawn, built);
    EXPECT_EQ(light.switches, 0);
}

}  // namespace
