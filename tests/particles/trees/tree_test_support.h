#pragma once
// Small stand-ins for builder-tree tests: a population that makes a child per parent and a
// newborn every update, a transform that counts its calls, and a node that logs every walk
// and takes a fixed number of draw items of its own.
#include <memory>
#include <string>
#include <vector>

#include "particles/engine/particle/particle.h"
#include "particles/engine/populations/population_base.h"
#include "particles/engine/transforms/transform.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/tree_nodes.h"

namespace treetest {

// One child per parent at spawn, linked to it (one without parents), and `births` newborns every update.
class BirthPopulation : public ZQI_PtclSysPhys_Points {
public:
    ParticleList SpawnFor(const ParticleList* parents) override
    {
        ParticleList made;
        const std::size_t n = parents && !parents->empty() ? parents->size() : 1;
        for (std::size_t i = 0; i < n; ++i) made.push_back(Born(parents && !parents->empty() ? (*parents)[i] : DS_SafePtr<Particle>()));
        return made;
    }
    ParticleList Update(const ParticleList* context, float dt) override
    {
        ZQI_PtclSysPhys_Points::Update(context, dt);
        ParticleList made;
        for (int i = 0; i < births; ++i) made.push_back(Born(DS_SafePtr<Particle>()));
        return made;
    }
    bool WantsDepthSort() override { return sorts; }

    int births = 0;
    bool sorts = false;

private:
    DS_SafePtr<Particle> Born(const DS_SafePtr<Particle>& parent)
    {
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
        p->parent = parent;
        particles.push_back(p);
        return p;
    }
};

struct CallCounts {
    int restarts = 0;
    int applies = 0;
};

class CountingTransform : public ZQI_PtclTransform {
public:
    explicit CountingTransform(CallCounts* counts) : counts_(counts) {}
    bool Apply(float, Particle&) override { return ++counts_->applies, true; }
    void Restart(Particle&) override { ++counts_->restarts; }

private:
    CallCounts* counts_;
};

// An emitter node over a BirthPopulation that logs "<verb> <name>" for every walk and draws
// `ownItems` items of its own before its children.
class RecordingNode : public ZQI_PtclSysNode_Emitter {
public:
    RecordingNode(std::string label, std::vector<std::string>* log, int ownItems = 1)
        : ownItems_(ownItems), label_(std::move(label)), log_(log)
    {
        physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new BirthPopulation());
    }
    BirthPopulation& Births() { return static_cast<BirthPopulation&>(*physics); }

    void Reset() override { Log("reset"), ZQI_PtclSysNode_Emitter::Reset(); }
    void Spawn(const ParticleList* parents) override { Log("spawn"), ZQI_PtclSysNode_Emitter::Spawn(parents); }
    int Advance(float dt, const ParticleList* roots) override
    {
        Log("advance");
        return ZQI_PtclSysNode_Emitter::Advance(dt, roots) + ownItems_;
    }
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override
    {
        Log("build");
        drawIndex += ownItems_;
        ZQI_PtclSysNode_Emitter::BuildDrawItems(object, drawIndex);
    }
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override
    {
        Log("draw");
        drawIndex += ownItems_;
        ZQI_PtclSysNode_Emitter::Draw(object, drawIndex, compositor, layersLeft);
    }
    int BackgroundPassCount() override
    {
        Log("count");
        return ZQI_PtclSysNode_Emitter::BackgroundPassCount();
    }

    int ownItems_;

private:
    void Log(const char* verb)
    {
        if (log_) log_->push_back(std::string(verb) + " " + label_);
    }

    std::string label_;
    std::vector<std::string>* log_;
};

template <class X>
X& AddChild(ZQI_PtclSys_Node& parent, X* child)
{
    parent.children.value.emplace_back(child);
    child->parent = &parent;
    return *child;
}

// An emitter node (or a kind of it) over the population, appended to the parent.
template <class Node = ZQI_PtclSysNode_Emitter>
Node& AddEmitter(ZQI_PtclSys_Node& parent, ZQI_PtclSysPhys_Points* population, Node* node = new Node())
{
    node->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(population);
    return AddChild(parent, node);
}

}  // namespace treetest
