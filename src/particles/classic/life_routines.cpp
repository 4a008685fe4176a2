/*
 * Each Step adds to the particle's age and keeps the particle while age ≤ Lifetime(). The head
 * variant always keeps it, and the distance variant scales dt by the speed.
 */
#include "particles/classic/life_routines.h"

bool IPR_ConstantAge::Step(float dt, CtrlParticle& particle)
{
    particle.Age() += dt;
    return Lifetime() >= particle.Age();
}

bool IPR_HeadAge::Step(float dt, CtrlParticle& particle)
{
    particle.Age() += dt;
    return true;
}

bool IPR_ConstDistance::Step(float dt, CtrlParticle& particle)
{
    particle.Age() += (speed ? *speed : 1.0f) * dt;
    return Lifetime() >= particle.Age();
}
