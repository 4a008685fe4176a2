#pragma once
// The particle of the origin generators: born at the generator's anchor, moved every step by
// a list of small motion steps chosen when it is made, ended when its life runs out.
#include <list>
#include <vector>

#include "particles/engine/particle/live_particle_count.h"
#include "platform/d3dx9/math/d3dx9_math.h"

struct OriginParticle;

// One motion step: a function and the arguments it was given when the particle was made.
struct OriginMotionStep {
    using Function = void (*)(OriginParticle& p, float dt, const std::vector<float>& arguments);

    Function function;
    std::vector<float> arguments;
};

struct OriginParticle {
    // Seconds left; the particle ends when it falls below 0.
    float life = 0.0f;
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 acceleration{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 axisU{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 axisV{0.0f, 0.0f, 0.0f};
    float size = 100.0f;
    float alpha = 1.0f;
    std::list<OriginMotionStep> steps;
    // Counts against the process-wide budget of live particle records.
    LiveParticleToken live;

    // The steps in list order.
    void RunSteps(float dt);
};

// position += v dt + a dt^2 / 2; v += a dt.
void OriginStepKinematic(OriginParticle& p, float dt, const std::vector<float>& arguments);
// size += rate dt.
void OriginStepGrow(OriginParticle& p, float dt, const std::vector<float>& arguments);
// alpha += rate dt while life is above the threshold.
void OriginStepFadeIn(OriginParticle& p, float dt, const std::vector<float>& arguments);
// alpha -= rate dt while life is below the threshold.
void OriginStepFadeOut(OriginParticle& p, float dt, const std::vector<float>& arguments);
// Both axes turn about z by rate degrees per second.
void OriginStepSpin(OriginParticle& p, float dt, const std::vector<float>& arguments);
