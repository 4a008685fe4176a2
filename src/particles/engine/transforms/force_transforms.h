#pragma once
// Transforms that move a particle by physics or by a free-running rule: integration, gravity
// and drag, a noise velocity field, wandering in a box or a shape, a flow through a shape, and
// the turns, radial moves, spirals and loops that emitter shapes and motion laws attach.
// Every step that needs a shape does nothing without one.
#include <cstdint>

#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/transforms/force_params.h"
#include "particles/engine/transforms/param_refs.h"
#include "particles/engine/transforms/transform.h"

class ZQI_VGeom2D;

// Position by velocity and force, then velocity by force.
class PtclTr_Kinematic : public ZQI_PtclTransform {
public:
    bool Apply(float dt, Particle& p) override;
};

class PtclTr_StandardForces : public ZQI_PtclTransform {
public:
    PtclTr_StandardForces(const ForceParams* forces, JitterRef size) : block(forces), sizeBlock(size) {}
    bool Apply(float dt, Particle& p) override;

    const ForceParams* block;
    JitterRef sizeBlock;  // quadratic drag with jitter scales by the particle's size factor
};

// Milliseconds of the process clock; the velocity field runs on it, not on particle age.
double ProcessClockMilliseconds();

class PtclTr_VelocityField : public ZQI_PtclTransform {
public:
    PtclTr_VelocityField(const VelocityFieldParams* field, float seedValue) : block(field), seed(seedValue) {}
    bool Apply(float dt, Particle& p) override;

    const VelocityFieldParams* block;
    float seed;
    // The clock the field reads; replaceable so a test can hold time still.
    static inline double (*clock)() = &ProcessClockMilliseconds;
};

// Steering of the two wandering transforms: an own velocity that eases towards a target within
// the steering time, a new random target now and then, and a turn back when outside.
struct WanderMotion {
    // Own velocity, no change, inside, first change after the given time.
    WanderMotion(const D3DXVECTOR3& startVelocity, float firstChange);

    struct Rules {
        bool inside;
        D3DXVECTOR3 home;      // where to steer back to
        float steeringTime;
        float changeRate;      // target changes per second
        D3DXVECTOR3 scale;     // of the displacement, per axis
    };
    // One frame: steering, targets, displacement; writes the particle's velocity.
    void Step(float dt, Particle& p, const Rules& rules);

    D3DXVECTOR3 ownVelocity;
    D3DXVECTOR3 change{0.0f, 0.0f, 0.0f};
    float steeringLeft = 0.0f;
    float nextChange;
    bool wasInside = true;
};

// A new target change time: uniform in [0.5, 1.5] / rate, from one rand().
float WanderChangeTime(float rate);

// What the Brownian transform reads of its geometry every frame.
struct BrownianArea {
    const D3DXVECTOR3* centre = nullptr;
    const uint32_t* width = nullptr;
    const uint32_t* height = nullptr;
    const float* steeringTime = nullptr;
    const float* changeRate = nullptr;
    const float* speedFactor = nullptr;
};

class PtclTr_Brownian : public ZQI_PtclTransform {
public:
    PtclTr_Brownian(const BrownianArea& a, const D3DXVECTOR3& startVelocity, float firstChange)
        : area(a), motion(startVelocity, firstChange) {}
    bool Apply(float dt, Particle& p) override;

    BrownianArea area;
    WanderMotion motion;
};

class PtclTr_RandomFly : public ZQI_PtclTransform {
public:
    PtclTr_RandomFly(ZQI_VGeom2D* s, const SwarmMotionParams* b, const D3DXVECTOR3& startVelocity, float firstChange)
        : shape(s), block(b), motion(startVelocity, firstChange) {}
    bool Apply(float dt, Particle& p) override;

    ZQI_VGeom2D* shape;
    const SwarmMotionParams* block;
    WanderMotion motion;
};

class PtclTr_Flow : public ZQI_PtclTransform {
public:
    PtclTr_Flow(ZQI_VGeom2D* s, const FlowMotionParams* b, float speed, float direction)
        : shape(s), block(b), speedSeed(speed), directionSeed(direction) {}
    // Outside the shape the particle re-enters it from the upstream side.
    bool Apply(float dt, Particle& p) override;

    ZQI_VGeom2D* shape;
    const FlowMotionParams* block;
    float speedSeed;
    float directionSeed;
};

// Turns the position about a centre; the speed is in degrees per second.
class PtclTr_Circular : public ZQI_PtclTransform {
public:
    PtclTr_Circular(float seedValue, int32_t randomSign, const D3DXVECTOR3& c, JitterRef s, const int32_t* mode)
        : seed(seedValue), sign(randomSign), centre(c), speed(s), directionMode(mode) {}
    bool Apply(float dt, Particle& p) override;

    float seed;
    int32_t sign;
    D3DXVECTOR3 centre;
    JitterRef speed;
    const int32_t* directionMode;  // 0 one way, 1 the other, 2 or more the random sign
};

class PtclTr_Radial : public ZQI_PtclTransform {
public:
    PtclTr_Radial(float seedValue, const D3DXVECTOR3& c, JitterRef s, const int32_t* mode)
        : seed(seedValue), centre(c), speed(s), directionMode(mode) {}
    bool Apply(float dt, Particle& p) override;

    float seed;
    D3DXVECTOR3 centre;
    JitterRef speed;
    const int32_t* directionMode;  // 0 outwards, 1 inwards
};

class PtclTr_Spiral : public ZQI_PtclTransform {
public:
    PtclTr_Spiral(float seedValue, int32_t randomSign, const SpiralLawFields* l, ZQI_VGeom2D* s,
                  const D3DXVECTOR3* offset)
        : seed(seedValue), sign(randomSign), law(l), shape(s), centreOffset(offset) {}
    bool Apply(float dt, Particle& p) override;

    float seed;
    int32_t sign;
    const SpiralLawFields* law;
    ZQI_VGeom2D* shape;
    const D3DXVECTOR3* centreOffset;
};

// Moves through a shape in its own (u, v) coordinates by a fixed amount per update.
class PtclTr_Loop : public ZQI_PtclTransform {
public:
    PtclTr_Loop(ZQI_VGeom2D* s, float uValue, float vValue, const LoopMotionParams* b, float seedValue)
        : shape(s), u(uValue), v(vValue), block(b), seed(seedValue) {}
    bool Apply(float dt, Particle& p) override;

    ZQI_VGeom2D* shape;
    float u;
    float v;
    const LoopMotionParams* block;
    float seed;
};
