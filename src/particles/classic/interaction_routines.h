#pragma once
// A routine that tests a condition on its particle and, when it holds, runs an action that
// decides whether the particle lives on; the conditions and actions it is built from.
#include <array>
#include <cstddef>
#include <list>
#include <vector>

#include "particles/classic/ctrl_particle.h"

class MediaQuad;

class RoutineCondition {
public:
    virtual ~RoutineCondition() = default;
    virtual bool Check(float dt, CtrlParticle& particle) = 0;
};

// True when any of its conditions is (false for none).
class PRC_OR : public RoutineCondition {
public:
    bool Check(float dt, CtrlParticle& particle) override;
    std::list<DS_SafePtr<RoutineCondition>> conditions;
};

// True when the particle's drawn centre lies where a x + b y + c < 0.
class PRC_CrossLine : public RoutineCondition {
public:
    PRC_CrossLine(float a, float b, float c) : a(a), b(b), c(c) {}
    // The line through p1 and p2, negative on the right of the directed edge.
    static PRC_CrossLine Through(float x1, float y1, float x2, float y2);
    bool Check(float dt, CtrlParticle& particle) override;
    // Whether the point q lies on the line's negative side.
    bool Crossed(const D3DXVECTOR3& q) const { return a * q.x + b * q.y + c < 0.0f; }
    float a, b, c;
};

// True when the drawn centre leaves the quad (corners 0-3 at (-,-), (-,+), (+,-), (+,+)
// about its centre, y up): one line per edge, 0 to 2, 2 to 3, 3 to 1, 1 to 0.
class PRC_CrossQuad : public PRC_OR {
public:
    explicit PRC_CrossQuad(const MediaQuad& quad);
    // Its lines, in the order they are tested.
    static std::array<PRC_CrossLine, 4> Lines(const MediaQuad& quad);
};

class RoutineAction {
public:
    virtual ~RoutineAction() = default;
    // The answer keeps (true) or ends the particle; partner may receive another particle.
    virtual bool Apply(CtrlParticle& particle, CtrlParticleHolder& partner) = 0;
};

class PRA_Die : public RoutineAction {
public:
    bool Apply(CtrlParticle&, CtrlParticleHolder&) override { return false; }
};

class IPR_InteractionRoutine : public InnerParticleRoutine {
public:
    IPR_InteractionRoutine(DS_SafePtr<RoutineCondition> condition, DS_SafePtr<RoutineAction> action)
        : condition(std::move(condition)), action(std::move(action)) {}
    bool Step(float dt, CtrlParticle& particle) override;
    DS_SafePtr<RoutineCondition> condition;
    DS_SafePtr<RoutineAction> action;
};

// Storage a caller keeps between sorts, so that a sort made every step allocates nothing
// once it has grown to the most drops it meets.
struct RainDropSortScratch {
    struct Keyed {
        float key;
        std::size_t place;  // in the list: equal keys keep the list's order
        CtrlParticleList::iterator node;
    };
    std::vector<Keyed> keyed;
};

// Stable sort of drops by position y - size value x factor, ascending.
void RainDropListSort(CtrlParticleList& particles, float factor);
// The same with the caller's storage.
void RainDropListSort(CtrlParticleList& particles, float factor, RainDropSortScratch& scratch);
