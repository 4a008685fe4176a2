#pragma once
// The routines of drops on a pane: the landing fly-in, the slide held back by stickiness,
// the flow of one drop into another, the boundary test that spares landing drops, and the
// action that starts a merge. A drop's state bits say which of them are active.
#include "particles/classic/interaction_routines.h"

namespace rainbits {
// Flowing into a partner: no slide, no further merge.
constexpr std::int32_t kMerging = 0x1;
// Still flying in: no slide, no boundary test, no merge.
constexpr std::int32_t kLanding = 0x2;
// Moves on its own (atlas cell 0, or the survivor of a merge).
constexpr std::int32_t kSliding = 0x4;
constexpr std::int32_t kMoving = kMerging | kLanding | kSliding;
// Landed, still and inside the pane, and stepped once so: while none of the bits above is
// set, a step of a finite length not below zero changes nothing but its colour.
constexpr std::int32_t kResting = 0x8;
}  // namespace rainbits

// Flies the drop to its landing point and fades it in over the time left.
class IPR_RainFall : public InnerParticleRoutine {
public:
    IPR_RainFall(const D3DXVECTOR3& target, float timeLeft) : target(target), timeLeft(timeLeft) {}
    bool Step(float dt, CtrlParticle& particle) override;
    D3DXVECTOR3 target;
    float timeLeft;
};

// Slides a sliding drop along g against a stickiness that is re-rolled at random intervals;
// a small drop moving against g stops dead, and a drop larger than 0.7 shrinks as it moves.
class IPR_RainDynamic : public InnerParticleRoutine {
public:
    IPR_RainDynamic(const D3DXVECTOR3& g, float stickiness, float rerollTime)
        : g(g), stickiness(stickiness), rerollTime(rerollTime) {}
    bool Step(float dt, CtrlParticle& particle) override;
    D3DXVECTOR3 g;
    float stickiness;
    float rerollTime;
    float timer = 0.0f;
};

// Flows its drop into the partner; when the time is up the partner grows to the cube root of
// the summed cubes (at most 1.3) and this drop ends.
class IPR_RainMerge : public InnerParticleRoutine {
public:
    static constexpr float kLargest = 1.3f;
    IPR_RainMerge(CtrlParticleHolder partner, float timeLeft) : partner(std::move(partner)), timeLeft(timeLeft) {}
    bool Step(float dt, CtrlParticle& particle) override;
    // min(cbrt(a^3 + b^3), 1.3): cubes in single precision, the root in double.
    static float MergedSize(float a, float b);
    CtrlParticleHolder partner;
    float timeLeft;
};

// The boundary test of a rain system, skipped while a drop lands. A drop whose drawn centre
// is no longer a finite point counts as outside: no line test could ever end it.
class IPR_RainInteractionRoutine : public IPR_InteractionRoutine {
public:
    IPR_RainInteractionRoutine() : IPR_InteractionRoutine(DS_SafePtr<RoutineCondition>(), DS_SafePtr<RoutineAction>()) {}
    // The condition becomes a PRC_CrossQuad of the emission quad, shared by every drop.
    void SetQuad(const MediaQuad& quad);
    bool Step(float dt, CtrlParticle& particle) override;
    // Whether the condition is still the one SetQuad made.
    bool TestsTheQuad() const { return condition && condition.Get() == quadCondition_; }
    // Whether the test is still the quad's and the drop's drawn centre lies inside it, so
    // that the test passes for as long as the drop does not move.
    bool HoldsInside(const CtrlParticle& particle) const;

private:
    // The quad's lines, tested in place on the centre taken once (every drop, twice a step,
    // through a pre-roll of 150 steps) while the condition is still the one SetQuad made.
    std::array<PRC_CrossLine, 4> lines_{PRC_CrossLine(0, 0, 0), PRC_CrossLine(0, 0, 0), PRC_CrossLine(0, 0, 0),
                                        PRC_CrossLine(0, 0, 0)};
    const RoutineCondition* quadCondition_ = nullptr;
};

// Starts a merge of the particle into its partner; the answer only tells the merge sweep
// whether to go on scanning for this particle.
class PRA_RainMerge : public RoutineAction {
public:
    static constexpr float kMergeTime = 0.1f;
    bool Apply(CtrlParticle& particle, CtrlParticleHolder& partner) override;
    // The one instance every rain system shares.
    static PRA_RainMerge& Shared();
    // Landing and merging drops take part in no merge.
    static bool Busy(const CtrlParticle& p);
};
