/*
 * Keeps the particle lists that a preset tree's geometries would keep. A new parent gets an
 * initial batch, and that batch cascades down as the children's new parents. In each Update, a
 * stem emits around the given parents, seeds its children with the newborns, updates its own
 * particles, and then updates its children against its whole list. Children are owned through
 * unique_ptr, and parent is a back pointer set by AddChild.
 */
#include "particles/engine/harness/preset_tree_harness.h"

PresetNodeHarness::PresetNodeHarness(Kind nodeKind, PresetGeometryHooks hooks) : kind(nodeKind), geometry(std::move(hooks))
{
}

PresetNodeHarness& PresetNodeHarness::AddChild(Kind childKind, PresetGeometryHooks hooks)
{
    children.push_back(std::make_unique<PresetNodeHarness>(childKind, std::move(hooks)));
    children.back()->parent = this;
    return *children.back();
}

void PresetNodeHarness::NewParent(const DS_SafePtr<Particle>& parentParticle)
{
    ParticleList made = geometry.createInitial ? geometry.createInitial(parentParticle) : ParticleList();
    particles.insert(particles.end(), made.begin(), made.end());
    for (auto& child : children) child->AddParents(made);
}

void PresetNodeHarness::AddParents(const ParticleList& parents)
{
    for (const DS_SafePtr<Particle>& p : parents) NewParent(p);
}

int PresetNodeHarness::Update(float dt, const ParticleList& parents)
{
    if (kind == Kind::Leaf) {
        UpdateParticleVector(particles, dt);
        return 1;
    }
    ParticleList newborns;
    for (const DS_SafePtr<Particle>& p : parents) {
        // The due particles go both into this node's list and into the batch for the children, so
        // the children receive only this step's arrivals as new parents.
        ParticleList due = geometry.emit ? geometry.emit(dt, p) : ParticleList();
        particles.insert(particles.end(), due.begin(), due.end());
        newborns.insert(newborns.end(), due.begin(), due.end());
    }
    for (auto& child : children) child->AddParents(newborns);
    UpdateParticleVector(particles, dt);
    int items = 0;
    // The children update against the whole list, including the particles emitted this step.
    for (auto& child : children) items += child->Update(dt, particles);
    return items;
}

void PresetNodeHarness::KillAll()
{
    for (DS_SafePtr<Particle>& p : particles)
        if (p) p->flags |= kParticleDead;
    // A top node has no parent list, so it reseeds from rootParticle alone; a node with neither
    // seeds nothing.
    if (parent)
        AddParents(parent->particles);
    else if (rootParticle)
        NewParent(rootParticle);
}

void PresetNodeHarness::ClearAll()
{
    particles.clear();
    for (auto& child : children) child->ClearAll();
}

int PresetNodeHarness::Depth() const
{
    int depth = 0;
    for (const PresetNodeHarness* p = parent; p; p = p->parent) ++depth;
    return depth;
}
