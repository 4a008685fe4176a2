#pragma once
// Drives populations as the builder tree's nodes do, so that populations, transforms and their
// newborns can be run and tested in the tree's call order before the node classes exist:
// a root node, emitter nodes and track nodes, each owning one population.
#include <functional>
#include <memory>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/scaled_params.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/populations/population_base.h"

class BuilderNodeHarness {
public:
    enum class Kind { Root, Emitter, Track };

    BuilderNodeHarness(Kind nodeKind, DS_SafePtr<ZQI_PtclSys_Physics> nodePopulation);

    // Appends a child node and returns it.
    BuilderNodeHarness& AddChild(Kind childKind, DS_SafePtr<ZQI_PtclSys_Physics> childPopulation);

    // Emitters and tracks clear their population; then every child, in order.
    void Reset();
    // The root gives its children its own particles as parents; an emitter or a track spawns
    // for the parents, initialises the newborns and seeds its children with them.
    void Spawn(const ParticleList& parents);
    // One frame; the root particles are handed down unchanged. Returns the draw items below.
    int Advance(float dt, const ParticleList* rootParticles);
    // The node's newborn set-up: its own transform (the hook), Restart and Apply(0) of every
    // transform in order, then the kinematic transform unless the particle opts out.
    void InitNewborn(Particle& particle);

    // The population's shape, which newborns of the children's effects see; null for the root.
    ZQI_VGeom2D* EmissionShape() const;
    // The population's particle list, or null when it keeps none.
    ParticleList* Particles() const;
    // The parent's answer, or the population's own.
    bool WantsDepthSort() const;

    Kind kind;
    DS_SafePtr<ZQI_PtclSys_Physics> population;
    BuilderNodeHarness* parent = nullptr;
    std::vector<std::unique_ptr<BuilderNodeHarness>> children;
    // Appends the node's per-particle transform (its effect instances) to a newborn; the
    // parent's emission shape is passed along as the effects would receive it.
    std::function<void(Particle&, ZQI_VGeom2D* sourceShape)> newbornHook;
    // Items this node draws of its own (a picture node draws one).
    int ownDrawItems = 0;
};

// A builder tree on its clock: dt = speed x min(now - last, 0.2 s).
class BuilderTreeHarness {
public:
    explicit BuilderTreeHarness(DS_SafePtr<ZQI_PtclSys_Physics> rootPopulation);

    // Seeds the whole tree from the root particles.
    void Attach();
    // Advances the tree to the absolute time now (seconds); returns the draw items.
    int Step(float now);

    BuilderNodeHarness root;
    MediaSpeedParam speed;
};
