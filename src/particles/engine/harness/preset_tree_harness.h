#pragma once
// Drives birth geometries as the preset tree's stems and leaves do. A geometry is given by its
// two creation operations; the harness keeps the particle list the geometry would keep.
#include <functional>
#include <memory>
#include <vector>

#include "particles/engine/particle/particle.h"

struct PresetGeometryHooks {
    // The batch for a newly arrived parent particle.
    std::function<ParticleList(const DS_SafePtr<Particle>& parent)> createInitial;
    // The particles due this step around a parent.
    std::function<ParticleList(float dt, const DS_SafePtr<Particle>& parent)> emit;
};

class PresetNodeHarness {
public:
    enum class Kind { Stem, Leaf };

    PresetNodeHarness(Kind nodeKind, PresetGeometryHooks hooks);

    PresetNodeHarness& AddChild(Kind childKind, PresetGeometryHooks hooks);

    // The initial batch for the parent, kept in the list and handed to every child.
    void NewParent(const DS_SafePtr<Particle>& parent);
    void AddParents(const ParticleList& parents);
    // A stem emits around every parent, seeds its children with the newborns, updates its own
    // particles and then its children with them; a leaf updates its particles and draws one item.
    int Update(float dt, const ParticleList& parents);
    // Marks every particle dead and seeds this node again from its parent's current particles.
    void KillAll();
    // Drops every particle here and below.
    void ClearAll();
    // 0 for a top node, one more for each level below.
    int Depth() const;

    Kind kind;
    PresetGeometryHooks geometry;
    ParticleList particles;
    PresetNodeHarness* parent = nullptr;
    // The root particle a top node seeds from when KillAll asks its parent.
    DS_SafePtr<Particle> rootParticle;
    std::vector<std::unique_ptr<PresetNodeHarness>> children;
};
