#pragma once
// Preset trees for tests: a geometry that makes one particle per arriving parent and a given
// number more around each parent every step, tree builders, and a headless 64 x 48 compositor
// with a current document whose module effects are real or recording.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/geometry/birth_geometry.h"
#include "particles/trees/preset_balloon.h"
#include "particles/trees/preset_curve.h"
#include "particles/trees/preset_leaf.h"
#include "particles/trees/preset_trace.h"
#include "particles/trees/preset_tree.h"
#include "picture_fixture.h"

namespace presettest {

// One child per arriving parent, on it and dying with it; `perEmit` more every step.
class CountingGeometry : public ZQI_PtclSys_Geometry {
public:
    explicit CountingGeometry(int emitted = 0) : perEmit(emitted) {}
    ParticleList CreateInitial(DS_SafePtr<Particle> parent) override { return {Child(parent)}; }
    ParticleList Emit(float, const DS_SafePtr<Particle>& parent) override
    {
        ParticleList out;
        for (int i = 0; i < perEmit; ++i) out.push_back(Child(parent));
        ++emits;
        return out;
    }
    void FinishEmission() override { finishes.push_back(emits); }

    int perEmit;
    int emits = 0;
    std::vector<int> finishes;  // the emits counted at each finish

private:
    DS_SafePtr<Particle> Child(const DS_SafePtr<Particle>& parent)
    {
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
        p->parent = parent;
        p->flags = kParticleRelative | kParticleDiesWithParent;
        particles.push_back(p);
        return p;
    }
};

template <class Node>
Node* WithGeometry(Node* node, int perEmit = 0)
{
    node->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new CountingGeometry(perEmit));
    return node;
}

// Appends the node under parent (a node or the tree) and links it.
template <class Node>
Node& Hang(ZQI_PSTree_Node& parent, Node* node)
{
    parent.children.value.emplace_back(node);
    node->SetParent(&parent);
    return *node;
}

template <class Node>
Node& Hang(ZQI_PSTree_Root& tree, Node* node)
{
    tree.topNodes.value.emplace_back(node);
    node->SetParent(&tree);
    return *node;
}

// A particle at (x, y) placed straight into the node's geometry.
inline Particle& PlaceIn(ZQI_PSTree_Node& node, float x, float y, const DS_SafePtr<Particle>& parent = {})
{
    DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(x, y, 0.0f)));
    p->parent = parent;
    p->atlasCellSize[0] = p->atlasCellSize[1] = 1.0f;
    p->vectors[kVectorColour] = D3DXVECTOR3(255.0f, 255.0f, 255.0f);
    node.geometry->particles.push_back(p);
    return *p;
}

class PresetTest : public picturetest::PictureTest {
protected:
    // A tree whose first node is given; the runtime object is made by Build.
    ZQI_PSTree_Root& NewTree()
    {
        tree = std::make_unique<ZQI_PSTree_Root>();
        return *tree;
    }

    ZQI_PtclSys_Mesh& BuildMesh()
    {
        mesh = static_cast<ZQI_PtclSys_Mesh*>(tree->CreateRenderObject().release());
        holder = DS_SafePtr<DS_ABObj>(mesh);
        return *mesh;
    }

    // Two steps (the first of a tree hands 0, the second too), then one more of dt.
    void Run(float dt = 0.04f)
    {
        mesh->Update(clock_);
        clock_ += dt;
        mesh->Update(clock_);
    }

    d3d9gl::Image DrawFrame(D3DCOLOR clear)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        int layers = 0;
        mesh->DrawLayered(light, layers);
        device->EndScene();
        return ReadBack();
    }

    void TearDown() override
    {
        holder = DS_SafePtr<DS_ABObj>();
        mesh = nullptr;
        tree.reset();
        PictureTest::TearDown();
    }

    std::unique_ptr<ZQI_PSTree_Root> tree;
    ZQI_PtclSys_Mesh* mesh = nullptr;
    float clock_ = 1.0f;
};

}  // namespace presettest
