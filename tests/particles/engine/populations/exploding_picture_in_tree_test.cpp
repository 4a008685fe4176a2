// The exploding picture and the text population as emitters under a builder tree's root: the
// picture's fragments come from the root particles the tree hands down and fly with the node's
// kinematic step; the text's glyphs ride on the root particle.
#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/populations/root_population.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/tree_test_support.h"

namespace {

TEST(ExplodingPicInTree, AssemblesExplodesFromTheRootParticlesAndReassembles)
{
    ZQI_PtclSys_Builder description;
    description.root->physics->position.value = D3DXVECTOR3(5.0f, 5.0f, 0.0f);
    auto* pic = new ZQI_PtclSysPhys_ExplodingPic();
    pic->fragmentsPerParent.value = 6;
    treetest::AddEmitter(*description.root, pic);
    std::unique_ptr<DS_ABObj> tree = description.CreateRenderObject();
    ASSERT_EQ(pic->particles.size(), 1u);  // the assembled picture point
    float now = 0.0f;
    tree->Update(now);
    for (int i = 0; i < 6; ++i) tree->Update(now += 0.2f);  // 1.2 s: past the assembled second
    ASSERT_EQ(pic->phase, ZQI_PtclSysPhys_ExplodingPic::kExploded);
    ASSERT_EQ(pic->particles.size(), 6u);
    const Particle& fragment = *pic->particles[0];
    const D3DXVECTOR3 before = fragment.Position();
    tree->Update(now += 0.05f);
    // The node's kinematic step moves the fragment along its direction.
    const D3DXVECTOR3 moved = fragment.Position() - before;
    EXPECT_GT(D3DXVec3Dot(&moved, &fragment.Direction()), 0.0f);
    for (int i = 0; i < 5; ++i) tree->Update(now += 0.2f);
    EXPECT_EQ(pic->phase, ZQI_PtclSysPhys_ExplodingPic::kAssembled);
    EXPECT_GE(pic->particles.size(), 1u);
}

TEST(TextInTree, GlyphsRideOnTheRootParticle)
{
    ZQI_PtclSys_Builder description;
    description.root->physics->position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    auto* text = new ZQI_PtclSysPhys_Text();
    TextLayoutLine line;
    TextLayoutGlyph glyph;
    glyph.code = 'a';
    glyph.x = 3.0f;
    glyph.width = 10.0f;
    glyph.height = 10.0f;
    line.glyphs = {glyph, glyph};
    text->layout = {line};
    treetest::AddEmitter(*description.root, text);
    std::unique_ptr<DS_ABObj> tree = description.CreateRenderObject();
    tree->Update(0.0f);
    tree->Update(0.1f);
    ASSERT_EQ(text->particles.size(), 2u);
    const D3DXVECTOR3 at = text->particles[0]->GetMatrixOrigin();
    ExpectVectorNear(at, D3DXVECTOR3(103.0f, 50.0f, 0.0f));
}

}  // namespace
