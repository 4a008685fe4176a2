/*
 * Runs a tree of populations in the builder tree's call order. Attach seeds the tree from the
 * root's particles downward. Each Step advances the clock and updates every population, and
 * emitters hand their newborns to their children. Each node owns its children through unique_ptr
 * and keeps a raw pointer to its parent, which InitNewborn and WantsDepthSort follow upward. Draw
 * items are summed bottom-up, with each non-root node adding its own ownDrawItems.
 */
#include "particles/engine/harness/builder_tree_harness.h"

#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/transform.h"

BuilderNodeHarness::BuilderNodeHarness(Kind nodeKind, DS_SafePtr<ZQI_PtclSys_Physics> nodePopulation)
    : kind(nodeKind), population(std::move(nodePopulation))
{
}

BuilderNodeHarness& BuilderNodeHarness::AddChild(Kind childKind, DS_SafePtr<ZQI_PtclSys_Physics> childPopulation)
{
    children.push_back(std::make_unique<BuilderNodeHarness>(childKind, std::move(childPopulation)));
    // The parent pointer is set after the push. The unique_ptr keeps the child's address stable as
    // children grows.
    children.back()->parent = this;
    return *children.back();
}

void BuilderNodeHarness::Reset()
{
    if (kind != Kind::Root && population) population->Clear();
    for (auto& child : children) child->Reset();
}

void BuilderNodeHarness::Spawn(const ParticleList& parents)
{
    if (kind == Kind::Root) {
        const ParticleList* own = Particles();
        // A root population without a particle list still seeds its children, with an empty list.
        for (auto& child : children) child->Spawn(own ? *own : ParticleList());
        return;
    }
    if (!population) return;
    const ParticleList newborns = population->SpawnFor(&parents);
    for (const DS_SafePtr<Particle>& p : newborns)
        if (p) InitNewborn(*p);
    for (auto& child : children) child->Spawn(newborns);
}

int BuilderNodeHarness::Advance(float dt, const ParticleList* rootParticles)
{
    int items = 0;
    if (kind == Kind::Root) {
        // The root population updates with no parents, and its particles then become the root
        // particles for every descendant.
        if (population) population->Update(nullptr, dt);
        const ParticleList* own = Particles();
        for (auto& child : children) items += child->Advance(dt, own);
        return items;
    }
    if (population) {
        // Every non-root population updates against the root particles, not against its own parent
        // node's particles.
        const ParticleList newborns = population->Update(rootParticles, dt);
        // A track's particles keep only what its population gives them.
        if (kind == Kind::Emitter) {
            for (const DS_SafePtr<Particle>& p : newborns)
                if (p) InitNewborn(*p);
            for (auto& child : children) child->Spawn(newborns);
        }
    }
    for (auto& child : children) items += child->Advance(dt, rootParticles);
    return items + ownDrawItems;
}

void BuilderNodeHarness::InitNewborn(Particle& particle)
{
    // The hook sees the parent node's shape, which is null for a child of the root.
    if (newbornHook) newbornHook(particle, parent ? parent->EmissionShape() : nullptr);
    RestartTransforms(particle);
    if (!particle.HasFlag(kParticleNoKinematic)) AttachTransform<PtclTr_Kinematic>(particle);
}

ZQI_VGeom2D* BuilderNodeHarness::EmissionShape() const
{
    return kind != Kind::Root && population ? population->Shape() : nullptr;
}

ParticleList* BuilderNodeHarness::Particles() const
{
    auto* points = dynamic_cast<ZQI_PtclSysPhys_Points*>(population.Get());
    return points ? &points->particles : nullptr;
}

bool BuilderNodeHarness::WantsDepthSort() const
{
    // One ancestor that wants depth sorting turns it on for every node below it.
    if (parent && parent->WantsDepthSort()) return true;
    auto* points = dynamic_cast<ZQI_PtclSysPhys_Points*>(population.Get());
    return points && points->WantsDepthSort();
}

BuilderTreeHarness::BuilderTreeHarness(DS_SafePtr<ZQI_PtclSys_Physics> rootPopulation)
    : root(BuilderNodeHarness::Kind::Root, std::move(rootPopulation))
{
}

void BuilderTreeHarness::Attach()
{
    root.Spawn(ParticleList());
}

int BuilderTreeHarness::Step(float now)
{
    // speed.step holds the dt that the clock derives from now, and the whole tree advances by that
    // dt.
    speed.Advance(now);
    return root.Advance(speed.step, nullptr);
}
