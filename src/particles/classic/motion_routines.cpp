/*
 * Each routine changes one particle per step and always answers true. Air resistance and wind only
 * adjust force, which the kinematic step turns into motion.
 */
#include "particles/classic/motion_routines.h"

bool IPR_Kinematic::Step(float dt, CtrlParticle& p)
{
    const D3DXVECTOR3 a = p.acceleration + p.force;
    p.position += p.velocity * dt + a * (0.5f * dt * dt);
    p.velocity += a * dt;
    return true;
}

bool IPR_AirResist::Step(float, CtrlParticle& p)
{
    p.force -= p.velocity * k;
    return true;
}

bool IPR_Wind::Step(float, CtrlParticle& p)
{
    p.force += (wind - p.velocity) * k;
    return true;
}
