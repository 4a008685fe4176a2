// A deep builder tree keeps each particle's world matrix once its step is over; what its
// children and its drawing read must be the matrix the walk up the whole chain gives.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/helpers/math_helpers.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"
#include "platform/win32/crt_rand.h"
#include "tree_test_support.h"

namespace {

ZQI_PtclSys_Node& AddGroup(ZQI_PtclSys_Node& parent, unsigned count)
{
    auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
    group->count.value = count;
    return treetest::AddEmitter(parent, group);
}

void Collect(ZQI_PtclSys_Node& node, ParticleList& all)
{
    if (ParticleList* own = node.GetParticles()) all.insert(all.end(), own->begin(), own->end());
    for (auto& child : node.children.value) Collect(*child, all);
}

TEST(DeepTreeWorld, SealedMatricesAreTheChainsBitForBitFrameAfterFrame)
{
    // Three chains 40 levels deep, every particle drifting its own way.
    ZQI_PtclSys_Builder description;
    ZQI_PtclSys_Node* node = description.root.Get();
    for (int level = 0; level < 40; ++level) node = &AddGroup(*node, level == 0 ? 3 : 1);
    std::unique_ptr<DS_ABObj> made = description.CreateRenderObject();
    auto& object = static_cast<ZQI_PtclSys_Obj&>(*made);
    ParticleList all;
    Collect(*description.root, all);
    ASSERT_EQ(all.size(), 1u + 3u * 40u);
    crt::srand(11);
    for (const DS_SafePtr<Particle>& p : all) p->Velocity() = D3DXVECTOR3(RandomUnit() * 40 - 20, RandomUnit() * 40 - 20, RandomUnit() * 4 - 2);

    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        object.SetOffset(float(frame) * 3.7f, -float(frame) * 1.3f, 0.0f);
        made->Update(float(frame) * 0.07f);
        const std::uint64_t epoch = object.Tree().worldEpoch;
        ASSERT_NE(epoch, 0u);
        all.clear();
        Collect(*description.root, all);
        ASSERT_EQ(all.size(), 1u + 3u * 40u);
        for (std::size_t i = 0; i < all.size(); ++i) {
            D3DXMATRIX sealed, walked;
            {
                const WorldMatrixEpoch drawing(epoch);
                sealed = all[i]->ComputeWorldMatrix();
            }
            {
                const WorldMatrixEpoch none(0);
                walked = all[i]->ComputeWorldMatrix();
            }
            EXPECT_EQ(std::memcmp(&sealed, &walked, sizeof sealed), 0) << i;
        }
        // The deepest particle has moved with the whole chain above it.
        EXPECT_NE(all.back()->ComputeWorldMatrix()._41, 0.0f);
    }
}

}  // namespace
