#include "player/render/transform_node.h"

void TransformNode::UpdateWorld(const D3DXMATRIX* parent)
{
    if (controller) {
        controller->Apply(*this);
    } else {
        world = local;
    }
    // Row vectors: the node's own transform first, then the parent's.
    if (parent) D3DXMatrixMultiply(&world, &world, parent);
    for (TransformNode* child : children) child->UpdateWorld(&world);
}

void TransformNode::CopyNodeFrom(const TransformNode& other)
{
    if (&other == this) return;
    world = other.world;
    local = other.local;
    boundRadius = other.boundRadius;
    boundCentre = other.boundCentre;
    controller.reset();
    cullFlag = other.cullFlag;
    children = other.children;
}
