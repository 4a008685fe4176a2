#pragma once
// The frame at the start of every drawable record: world and local matrices, a bounding
// sphere, an optional animation controller that computes the world matrix, a cull flag and
// the child nodes updated with this node's world.
#include <cstdint>
#include <list>
#include <memory>

#include "platform/d3dx9/math/d3dx9_math.h"

class TransformNode;

// Base of the animation controllers that drive a node's world matrix.
class DS_AnimationBase {
public:
    virtual ~DS_AnimationBase() = default;
    // Writes node.world.
    virtual void Apply(TransformNode& node) = 0;
};

class TransformNode {
public:
    TransformNode()
    {
        D3DXMatrixIdentity(&world);
        D3DXMatrixIdentity(&local);
    }
    // Children may be records derived from this one and deleted through it.
    virtual ~TransformNode() = default;

    TransformNode(const TransformNode&) = delete;
    TransformNode& operator=(const TransformNode&) = delete;

    // world = the controller's result (or local), times parent when given; then every
    // child, in list order, with this node's world as its parent.
    void UpdateWorld(const D3DXMATRIX* parent);

    // Matrices, bounds, cull flag and the child list. The controller stays with its one
    // owner: the copy keeps none.
    void CopyNodeFrom(const TransformNode& other);

    D3DXMATRIX world;
    D3DXMATRIX local;
    float boundRadius = 0.0f;
    D3DXVECTOR3 boundCentre{0.0f, 0.0f, 0.0f};
    std::unique_ptr<DS_AnimationBase> controller;
    // Set: counter-clockwise culling in the compositor's mesh drawing.
    std::uint8_t cullFlag = 1;
    // Not owned by a plain node.
    std::list<TransformNode*> children;
};
