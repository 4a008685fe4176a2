/*
 * Runs the motion steps an origin particle was given when it was made: RunSteps calls each step's
 * function in list order with that step's own arguments, and each function changes one part of the
 * particle, such as position and velocity, size, alpha or the two quad axes. A step given fewer
 * arguments than it reads sees 0 for each missing one.
 */
#include "sprites/generators/origin_particle.h"

#include <cmath>

namespace {

// The argument at i, 0 for a step made with fewer.
float Argument(const std::vector<float>& arguments, std::size_t i) { return i < arguments.size() ? arguments[i] : 0.0f; }

// Turns v about the z axis by the angle whose cosine and sine are c and s, leaving z as it is.
D3DXVECTOR3 TurnedAboutZ(const D3DXVECTOR3& v, float c, float s) { return {v.x * c - v.y * s, v.x * s + v.y * c, v.z}; }

}  // namespace

void OriginParticle::RunSteps(float dt)
{
    for (const OriginMotionStep& step : steps) step.function(*this, dt, step.arguments);
}

void OriginStepKinematic(OriginParticle& p, float dt, const std::vector<float>&)
{
    // Position uses the velocity from before this step: with v = 0, a = (0, -10, 0) and dt = 0.1,
    // y moves by -0.05 and v becomes -1.
    p.position += p.velocity * dt + p.acceleration * (dt * dt / 2.0f);
    p.velocity += p.acceleration * dt;
}

void OriginStepGrow(OriginParticle& p, float dt, const std::vector<float>& arguments)
{
    p.size += Argument(arguments, 0) * dt;
}

void OriginStepFadeIn(OriginParticle& p, float dt, const std::vector<float>& arguments)
{
    // Argument 1 is the life threshold; without it the threshold is 0, so alpha rises for as long
    // as the particle lives.
    if (p.life > Argument(arguments, 1)) p.alpha += Argument(arguments, 0) * dt;
}

void OriginStepFadeOut(OriginParticle& p, float dt, const std::vector<float>& arguments)
{
    if (p.life < Argument(arguments, 1)) p.alpha -= Argument(arguments, 0) * dt;
}

void OriginStepSpin(OriginParticle& p, float dt, const std::vector<float>& arguments)
{
    // Degrees per second become radians for this step: a rate of 90 over dt = 0.5 gives 45
    // degrees, about 0.785 rad.
    const float angle = dt * 3.1415927f * Argument(arguments, 0) / 180.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    p.axisU = TurnedAboutZ(p.axisU, c, s);
    p.axisV = TurnedAboutZ(p.axisV, c, s);
}
