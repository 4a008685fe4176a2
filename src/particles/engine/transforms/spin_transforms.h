#pragma once
// Rotation of a particle: a start angle with a spin (optionally turned to the motion), or an
// orientation angle that accumulates a spin speed.
#include <cstdint>

#include "particles/engine/geometry/spin_params.h"
#include "particles/engine/transforms/transform.h"

class PtclTr_StandardSpin : public ZQI_PtclTransform {
public:
    PtclTr_StandardSpin(const SpinParams* b, float startSeedValue, float speedSeedValue, int32_t randomSign)
        : block(b), startSeed(startSeedValue), speedSeed(speedSeedValue), sign(randomSign) {}
    bool Apply(float dt, Particle& p) override;

    const SpinParams* block;
    float startSeed;  // in [-1, 1]: where in the spread the start angle lies
    float speedSeed;  // in [0, 1]
    float spinAngle = 0.0f;
    int32_t sign;
};

// What the orientation transform reads every frame (radians; a missing switch is on).
struct OrientationRef {
    const int32_t* enabled = nullptr;
    const int32_t* directionMode = nullptr;  // 0 turns one way, 1 the other
    const float* speed = nullptr;
    const float* baseAngle = nullptr;
};

class PtclTr_Orientation : public ZQI_PtclTransform {
public:
    explicit PtclTr_Orientation(const OrientationRef& b) : block(b) {}
    bool Apply(float dt, Particle& p) override;

    OrientationRef block;
    float angle = 0.0f;
};
