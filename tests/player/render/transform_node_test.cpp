// World updates of transform nodes: controller, parent order and children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/render/transform_node.h"

namespace {

D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    return *D3DXMatrixTranslation(&m, x, y, z);
}

D3DXMATRIX Scaling(float s)
{
    D3DXMATRIX m;
    return *D3DXMatrixScaling(&m, s, s, s);
}

D3DXVECTOR3 Apply(const D3DXMATRIX& m, D3DXVECTOR3 p)
{
    D3DXVec3TransformCoord(&p, &p, &m);
    return p;
}

// Writes a fixed world and counts its calls.
class FixedController : public DS_AnimationBase {
public:
    FixedController(D3DXMATRIX m, int* calls) : m_(m), calls_(calls) {}
    void Apply(TransformNode& node) override
    {
        ++*calls_;
        node.world = m_;
    }

private:
    D3DXMATRIX m_;
    int* calls_;
};

TEST(TransformNode, StartsAsAnIdentityNodeThatCulls)
{
    TransformNode node;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    EXPECT_EQ(node.world, identity);
    EXPECT_EQ(node.local, identity);
    EXPECT_EQ(node.cullFlag, 1);
    EXPECT_EQ(node.boundRadius, 0.0f);
    EXPECT_FALSE(node.controller);
}

TEST(TransformNode, WithoutParentOrControllerWorldIsLocalExactly)
{
    TransformNode node;
    node.local = Scaling(0.1f) * Translation(1e-7f, 3.3f, -2.0f);
    node.world = Scaling(5);
    node.UpdateWorld(nullptr);
    EXPECT_EQ(node.world, node.local);
}

TEST(TransformNode, ControllerResultGoesFirstThenTheParent)
{
    // Scale by 2 (the controller) then move by (10, 0, 0) (the parent): (1, 1, 0) lands on
    // (12, 2, 0). The other order would give (22, 2, 0).
    int calls = 0;
    TransformNode node;
    node.local = Translation(100, 100, 100);  // ignored while a controller drives the node
    node.controller = std::make_unique<FixedController>(Scaling(2), &calls);
    const D3DXMATRIX parent = Translation(10, 0, 0);
    node.UpdateWorld(&parent);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Apply(node.world, {1, 1, 0}), D3DXVECTOR3(12, 2, 0));

    // The same with the node's local matrix when there is no controller.
    TransformNode plain;
    plain.local = Scaling(2);
    plain.UpdateWorld(&parent);
    EXPECT_EQ(Apply(plain.world, {1, 1, 0}), D3DXVECTOR3(12, 2, 0));
}

TEST(TransformNode, ChildrenFollowTheirParentsWorldDownTheTree)
{
    TransformNode root, child, grandchild, sibling;
    root.local = Translation(10, 0, 0);
    child.local = Scaling(2);
    grandchild.local = Translation(0, 1, 0);
    sibling.local = Translation(0, 0, 5);
    root.children = {&child, &sibling};
    child.children = {&grandchild};

    root.UpdateWorld(nullptr);
    // grandchild: move up 1, scale by 2, move by 10.
    EXPECT_EQ(Apply(grandchild.world, {0, 0, 0}), D3DXVECTOR3(10, 2, 0));
    EXPECT_EQ(Apply(child.world, {1, 0, 0}), D3DXVECTOR3(12, 0, 0));
    EXPECT_EQ(Apply(sibling.world, {0, 0, 0}), D3DXVECTOR3(10, 0, 5));
}

TEST(TransformNode, TheNodeOwnsItsControllerAndNotItsChildren)
{
    struct Tracked : DS_AnimationBase {
        explicit Tracked(bool* gone) : gone_(gone) {}
        ~Tracked() override { *gone_ = true; }
        void Apply(TransformNode&) override {}
        bool* gone_;
    };
    bool gone = false;
    TransformNode child;
    {
        TransformNode node;
        node.controller = std::make_unique<Tracked>(&gone);
        node.children = {&child};
    }
    EXPECT_TRUE(gone);
    child.UpdateWorld(nullptr);  // still alive
}

}  // namespace
