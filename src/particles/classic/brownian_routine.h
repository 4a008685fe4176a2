#pragma once
// The wandering walk of the Brownian systems: a particle keeps a velocity of its own, turns
// towards a new random one at random intervals, and once outside its rectangle heads back to
// the centre, re-aiming only when it has just left or has finished its last steering.
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/scaled_params.h"
#include "particles/classic/ctrl_particle.h"

// The owner's rectangle and sliders, read every step.
struct BrownianRefs {
    const MediaQuad* region = nullptr;
    const UINTSclaleTo<float>* speed = nullptr;
    const UINTSclaleTo<float>* turnFrequency = nullptr;
    const UINTSclaleTo<float>* steeringTime = nullptr;
};

class IPR_Brownian : public InnerParticleRoutine {
public:
    // A heading of 75-100 units a second in any direction, the first turn 0.5-1.5 turn
    // intervals away.
    explicit IPR_Brownian(const BrownianRefs& refs);
    // Never ends the particle.
    bool Step(float dt, CtrlParticle& particle) override;

    BrownianRefs refs;
    D3DXVECTOR3 velocity{0, 0, 0};
    D3DXVECTOR3 acceleration{0, 0, 0};
    float accelerationTime = 0.0f;
    float nextTurn = 0.0f;
    bool inside = true;

private:
    // Seconds to the next turn.
    float TurnInterval() const;
    // Starts steering from the current velocity to target over the steering time.
    void SteerTo(const D3DXVECTOR3& target);
};
