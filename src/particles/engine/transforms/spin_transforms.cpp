/*
 * Both rotation transforms build a new matrix every frame and replace the particle's rotation with
 * it, instead of composing onto last frame's rotation.
 */
#include "particles/engine/transforms/spin_transforms.h"

#include "framework/helpers/direction_helpers.h"

bool PtclTr_StandardSpin::Apply(float dt, Particle& p)
{
    if (!block) return true;
    // Degrees are turned into radians with the sign flipped. A startSeed in [-1, 1] places the
    // start angle anywhere within plus or minus the spread.
    float a = -(block->StartDegrees() + block->SpreadDegrees() * startSeed) * 0.017453292f;
    const int32_t mode = block->mode.value;
    if (mode == 2) {
        const int32_t direction = block->direction.value;
        // Direction 0 spins one way and 1 the other; any other value uses the particle's random
        // sign.
        const float s = direction == 0 ? 1.0f : direction == 1 ? -1.0f : static_cast<float>(sign);
        spinAngle += block->speed.Jittered(speedSeed) * s * dt;
        a += spinAngle;
    }
    D3DXMATRIX r;
    D3DXMatrixRotationZ(&r, a);
    if (mode == 1) {
        // Mode 1 also turns the particle to its direction of motion.
        const D3DXMATRIX along = MatrixRotationZBetween(p.Direction(), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        D3DXMatrixMultiply(&r, &r, &along);
    }
    // The parent's rotation is multiplied in last, so a child turns along with its parent.
    if (const Particle* parent = p.Parent()) D3DXMatrixMultiply(&r, &r, &parent->rotation);
    p.rotation = r;
    return true;
}

bool PtclTr_Orientation::Apply(float dt, Particle& p)
{
    const bool on = !block.enabled || *block.enabled != 0;
    if (on && block.speed) {
        const float mode = block.directionMode ? static_cast<float>(*block.directionMode) : 0.0f;
        // Direction mode 0 gives a factor of 1 and mode 1 gives -1. Switching the transform off
        // resets the angle to 0.
        angle = (1.0f - 2.0f * mode) * dt * *block.speed + angle;
    } else {
        angle = 0.0f;
    }
    const float base = block.baseAngle ? *block.baseAngle : 0.0f;
    D3DXMatrixRotationZ(&p.rotation, angle - base);
    return true;
}
