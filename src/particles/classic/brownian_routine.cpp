#include "particles/classic/brownian_routine.h"

#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"

namespace {
// Cruising speeds lie between these (units a second, before the speed factor); the way back
// into the rectangle is taken at the return speed.
constexpr float kMinSpeed = 75.0f;
constexpr float kSpeedRange = 25.0f;
constexpr float kReturnSpeed = 100.0f;

float Value(const UINTSclaleTo<float>* slider) { return slider ? slider->result : 0.0f; }

D3DXVECTOR3 RandomHeading()
{
    // The length is drawn before the direction.
    const float length = kMinSpeed + kSpeedRange * RandomUnit();
    return RandomDirectionZ(length, 0.0f, 360.0f);
}
}  // namespace

IPR_Brownian::IPR_Brownian(const BrownianRefs& refs) : refs(refs)
{
    velocity = RandomHeading();
    nextTurn = TurnInterval();
}

float IPR_Brownian::TurnInterval() const { return (0.5f + RandomUnit()) / Value(refs.turnFrequency); }

void IPR_Brownian::SteerTo(const D3DXVECTOR3& target)
{
    const float steering = Value(refs.steeringTime);
    acceleration = (target - velocity) / steering;
    accelerationTime = steering;
}

bool IPR_Brownian::Step(float dt, CtrlParticle& p)
{
    D3DXVECTOR3 c0(0, 0, 0), c3(0, 0, 0);
    if (refs.region) {
        c0 = refs.region->corners[0].value;
        c3 = refs.region->corners[3].value;
    }
    const D3DXVECTOR3& at = p.position;
    const bool outside = at.x < c0.x || at.x > c3.x || at.y < c0.y || at.y > c3.y;
    if (outside) {
        if (inside || acceleration == D3DXVECTOR3(0, 0, 0)) {
            D3DXVECTOR3 home((c0.x + c3.x) / 2 - at.x, (c0.y + c3.y) / 2 - at.y, 0.0f - at.z);
            const float length = D3DXVec3Length(&home);
            // A rectangle turned inside out has its centre outside too: standing on it, wait.
            home = length > 0.0f ? home / length : D3DXVECTOR3(0, 0, 0);
            SteerTo(home * kReturnSpeed);
        }
        inside = false;
    } else {
        inside = true;
    }
    nextTurn -= dt;
    if (nextTurn < 0.0f) {
        nextTurn = TurnInterval();
        if (inside) SteerTo(RandomHeading());
    }
    accelerationTime -= dt;
    if (accelerationTime < 0.0f) {
        acceleration = D3DXVECTOR3(0, 0, 0);
        accelerationTime = 0.0f;
    }
    const float speed = Value(refs.speed);
    p.position += (acceleration * 0.5f * dt * dt + velocity * dt) * speed;
    velocity += acceleration * dt;
    return true;
}
