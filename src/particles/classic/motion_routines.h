#pragma once
// Routines that move a particle: the move itself and the forces gathered for the next one.
#include "particles/classic/ctrl_particle.h"

// a = acceleration + force; position += v dt + a dt^2 / 2 with the old velocity; v += a dt.
// Forces gathered by routines after it in the list reach the particle one step later.
class IPR_Kinematic : public InnerParticleRoutine {
public:
    bool Step(float dt, CtrlParticle& particle) override;
};

// force -= k x velocity.
class IPR_AirResist : public InnerParticleRoutine {
public:
    explicit IPR_AirResist(float k) : k(k) {}
    bool Step(float dt, CtrlParticle& particle) override;
    float k;
};

// force += (wind - velocity) x k.
class IPR_Wind : public InnerParticleRoutine {
public:
    IPR_Wind(const D3DXVECTOR3& wind, float k) : wind(wind), k(k) {}
    bool Step(float dt, CtrlParticle& particle) override;
    D3DXVECTOR3 wind;
    float k;
};
