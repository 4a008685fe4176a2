/*
 * Per-frame particle transforms for forces and motion. Kinematic moves the particle by its
 * velocity and accumulated force, and standard forces add gravity and drag to that force; the
 * others set position and velocity themselves from a noise field, a wander, a circle, a line out
 * from a centre, a spiral or a path over a shape. Brownian and random fly share WanderMotion,
 * which steers the particle's own velocity to random headings inside an area and towards its home
 * outside it. A missing block, shape or speed leaves the particle as it is and answers true; only
 * the loop can answer false.
 */
#include "particles/engine/transforms/force_transforms.h"

#include <chrono>
#include <cmath>

#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "geometry/shapes/shape.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// The point turned about the centre by the angle (radians), about z.
D3DXVECTOR3 TurnAbout(const D3DXVECTOR3& point, const D3DXVECTOR3& centre, float radians)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, radians);
    const D3DXVECTOR3 offset = point - centre;
    D3DXVECTOR3 turned;
    D3DXVec3TransformCoord(&turned, &offset, &turn);
    return turned + centre;
}

}  // namespace

bool PtclTr_Kinematic::Apply(float dt, Particle& p)
{
    const D3DXVECTOR3 v = p.Velocity();
    const D3DXVECTOR3 a = p.Force();
    // Position uses the old velocity before it is updated. Example: v 0, a 10, dt 0.1 moves 0.05
    // and leaves v at 1.
    p.Position() += v * dt + a * 0.5f * dt * dt;
    p.Velocity() += a * dt;
    return true;
}

bool PtclTr_StandardForces::Apply(float, Particle& p)
{
    if (!block) return true;
    const int32_t gravityMode = block->gravityMode.value;
    // Mode 0 adds no gravity, mode 1 adds it on +y and any higher mode on -y.
    float g = gravityMode >= 1 ? block->gravity.result : 0.0f;
    if (gravityMode > 1) g = -g;
    const int32_t dragMode = block->dragMode.value;
    const float drag = block->drag.result;
    D3DXVECTOR3 d(0.0f, 0.0f, 0.0f);
    // Modes above 2 drag linearly: velocity times the drag, which is negative by default.
    if (dragMode > 2) {
        d = p.Velocity() * drag;
    } else if (dragMode == 1 || dragMode == 2) {
        // Quadratic modes use the squared speed; mode 1 with a size block scales it by j + (1 - j)
        // times the size seed, e.g. j 0.5 and seed 0.2 give 0.6.
        float m = D3DXVec3LengthSq(&p.Velocity());
        if (dragMode == 1 && sizeBlock) {
            const float j = *sizeBlock.jitter;
            m *= j + (1.0f - j) * p.channels[kChannelSeedBase + kChannelSize];
        }
        d = p.Direction() * (drag * 0.02f) * m;
    }
    // The force is added to, so several force transforms sum before Kinematic uses it.
    p.Force() += D3DXVECTOR3(d.x, d.y + g, d.z);
    return true;
}

double ProcessClockMilliseconds()
{
    // The start is fixed on the first call; the result is milliseconds since then.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool PtclTr_VelocityField::Apply(float, Particle& p)
{
    if (!block) return true;
    // Time runs at clock() / 1000 times 0.1 times the time scale; position is scaled by 0.01 times
    // the spatial scale, so x 300 at scale 1 samples the noise at 3.
    const double t = clock() / 1000.0 * 0.1 * block->timeScale.result;
    const double spatial = 0.01 * block->spatialScale.result;
    const double x = p.Position().x * spatial;
    const double y = p.Position().y * spatial;
    const float nx = static_cast<float>(block->noiseX.Noise3D(x, y, t));
    const float ny = static_cast<float>(block->noiseY.Noise3D(x, y, t));
    const float strength = block->noiseStrength.result;
    const float base = block->baseSpeed.Jittered(seed);
    const D3DXVECTOR4& d = block->direction.axis;
    // Velocity is replaced, not added to: noise times strength plus the direction times the
    // jittered base speed, with no noise on z.
    p.Velocity() = D3DXVECTOR3(nx * strength + d.x * base, ny * strength + d.y * base, d.z * base);
    return true;
}

float WanderChangeTime(float rate)
{
    // The random number is drawn before the rate check, so each call takes one.
    const float r = RandomUnit();
    // No rate: the heading never changes by itself.
    if (!(rate > 0.0f)) return INFINITY;
    // Uniform between 0.5 / rate and 1.5 / rate; rate 2 gives 0.25 to 0.75 s.
    return r * (1.5f / rate - 0.5f / rate) + 0.5f / rate;
}

WanderMotion::WanderMotion(const D3DXVECTOR3& startVelocity, float firstChange)
    : ownVelocity(startVelocity), nextChange(firstChange)
{
}

void WanderMotion::Step(float dt, Particle& p, const Rules& rules)
{
    const float t = rules.steeringTime;
    // Eases into the target over the steering time; without one it is taken at once.
    auto steerTo = [&](const D3DXVECTOR3& target) {
        if (t > 0.0f) {
            // The constant change that reaches the target in t seconds.
            change = (target - ownVelocity) / t;
            steeringLeft = t;
        } else {
            ownVelocity = target;
            change = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
            steeringLeft = 0.0f;
        }
    };
    if (!rules.inside) {
        // Outside the area a new steer home at 100 units per second starts on leaving it, or
        // whenever no steering is under way.
        if (wasInside || change == D3DXVECTOR3(0.0f, 0.0f, 0.0f))
            steerTo(Normalised(rules.home - p.Position()) * 100.0f);
        wasInside = false;
    } else {
        wasInside = true;
    }
    nextChange -= dt;
    if (nextChange < 0.0f) {
        nextChange = WanderChangeTime(rules.changeRate);
        // When the interval runs out a new one starts, but only a particle inside the area picks a
        // new random heading of length 75 to 100.
        if (rules.inside) {
            const float length = 75.0f + 25.0f * RandomUnit();
            steerTo(RandomDirectionZ(length, 0.0f, 360.0f));
        }
    }
    steeringLeft -= dt;
    // Steering stops once its time is used up.
    if (steeringLeft < 0.0f) {
        change = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        steeringLeft = 0.0f;
    }
    const D3DXVECTOR3 move = change * 0.5f * dt * dt + ownVelocity * dt;
    // The move is scaled per axis while the stored velocity stays unscaled.
    p.Position() += D3DXVECTOR3(move.x * rules.scale.x, move.y * rules.scale.y, move.z * rules.scale.z);
    p.Velocity() = ownVelocity;
    // The own velocity advances after the move, so this frame's move uses the old one.
    ownVelocity += change * dt;
    p.Direction() = Normalised(ownVelocity);
}

bool PtclTr_Brownian::Apply(float dt, Particle& p)
{
    if (!area.centre || !area.width || !area.height || !area.steeringTime || !area.changeRate || !area.speedFactor)
        return true;
    const D3DXVECTOR3& c = *area.centre;
    const D3DXVECTOR3& at = p.Position();
    // Only x and y are compared, against half the width and height; a point on the border counts
    // as inside.
    const bool inside = !(std::fabs(at.x - c.x) > static_cast<float>(*area.width) * 0.5f ||
                          std::fabs(at.y - c.y) > static_cast<float>(*area.height) * 0.5f);
    const float f = *area.speedFactor;
    motion.Step(dt, p, {inside, c, *area.steeringTime, *area.changeRate, D3DXVECTOR3(f, f, f)});
    return true;
}

bool PtclTr_RandomFly::Apply(float dt, Particle& p)
{
    if (!shape || !block) return true;
    const bool inside = shape->Contains(p.Position());
    D3DXVECTOR3 home;
    shape->Centre(&home);
    const float v = block->speed.result;
    // The speed scales x and z, and y is scaled again by the vertical scale.
    motion.Step(dt, p, {inside, home, block->reactionTime.result, block->turnRate.result,
                        D3DXVECTOR3(v, v * block->verticalScale.result, v)});
    return true;
}

bool PtclTr_Flow::Apply(float dt, Particle& p)
{
    if (!shape || !block) return true;
    // A seed of 0.5 runs straight along the direction; seed 0.75 with spread 0.5 turns by a
    // quarter of pi.
    const float a = (directionSeed - 0.5f) * 6.2831855f * block->spread.result;
    const D3DXVECTOR3 local(std::cos(a), -std::sin(a), 0.0f);
    D3DXVECTOR3 d;
    D3DXVec3TransformNormal(&d, &local, &block->direction.rotation);
    const float c = block->speed.Jittered(speedSeed);
    p.Velocity() = d * c;
    p.Position() += d * c * dt;
    // A particle that leaves the shape goes to a random point inside, keeping its uv, and then to
    // the border point BorderHit finds against the flow from there.
    if (!shape->Contains(p.Position())) {
        ShapeUV uv(0.0f, 0.0f);
        if (shape->RandomPoint(&p.Position(), &uv)) {
            p.vectors[kVectorShapeUV].x = uv.x;
            p.vectors[kVectorShapeUV].y = uv.y;
        }
        D3DXVECTOR3 entry;
        if (shape->BorderHit(p.Position(), -d, &entry)) p.Position() = entry;
    }
    return true;
}

bool PtclTr_Circular::Apply(float dt, Particle& p)
{
    if (!speed) return true;
    const int32_t mode = directionMode ? *directionMode : 0;
    // Mode 1 turns one way, mode 2 and above by the particle's own sign, anything else the other
    // way.
    const float k = mode == 1 ? -1.0f : mode >= 2 ? static_cast<float>(sign) : 1.0f;
    const float degrees = speed.At(seed) * k * dt;
    p.Position() = TurnAbout(p.Position(), centre, degrees * kRadiansPerDegree);
    const D3DXVECTOR3& at = p.Position();
    // The velocity is the radius turned a right angle, times k; the speed does not scale it.
    p.Velocity() = D3DXVECTOR3(-(at.y - centre.y) * k, (at.x - centre.x) * k, 0.0f);
    return true;
}

bool PtclTr_Radial::Apply(float dt, Particle& p)
{
    if (!speed) return true;
    const int32_t mode = directionMode ? *directionMode : 0;
    const D3DXVECTOR3 u = Normalised(p.Position() - centre);
    // Mode 0 moves out from the centre, mode 1 towards it.
    p.Position() += u * speed.At(seed) * (1.0f - 2.0f * static_cast<float>(mode)) * dt;
    return true;
}

bool PtclTr_Spiral::Apply(float dt, Particle& p)
{
    if (!shape || !law) return true;
    const int32_t mode = law->rotationMode.value;
    // Unlike the circular transform, only mode 2 takes the particle's sign.
    const float k = mode == 1 ? -1.0f : mode == 2 ? static_cast<float>(sign) : 1.0f;
    D3DXVECTOR3 c;
    shape->Centre(&c);
    // The centre is the shape's centre plus the axis offset and, when given, the centre offset.
    c += law->axisOffset.value;
    if (centreOffset) c += *centreOffset;
    const float omega = law->angularSpeed.Jittered(seed) * k;
    p.Position() = TurnAbout(p.Position(), c, omega * dt * kRadiansPerDegree);
    const D3DXVECTOR3 offset = p.Position() - c;
    const float r = D3DXVec3Length(&offset);
    // At the centre itself a random direction stands in for the outward one.
    const D3DXVECTOR3 u = r > 0.0f ? offset / r : RandomDirectionZ(1.0f, 0.0f, 360.0f);
    // An inward flag of 1 reverses the radial speed.
    const float w = law->radialSpeed.Jittered(seed) * (1.0f - 2.0f * static_cast<float>(law->inward.value));
    const float f = omega * kRadiansPerDegree;
    // Tangential speed r times omega in radians plus the radial speed; z gets only the radial
    // part.
    p.Velocity() = D3DXVECTOR3(-u.y * r * f + u.x * w, u.x * r * f + u.y * w, u.z * w);
    return true;
}

namespace {

// Back into [0, 1] when outside it; true when it jumped.
bool WrapUnit(float& x)
{
    // Values from 0 to 1, ends included, are left alone; 1.3 becomes 0.3 and -0.2 becomes 0.8.
    if (!(x > 1.0f || x < 0.0f)) return false;
    x -= std::floor(x);
    return true;
}

}  // namespace

bool PtclTr_Loop::Apply(float, Particle& p)
{
    if (!shape || !block || !block->speed.graph.value) return true;
    // dt is not used, so u and v move by the same step each call whatever the frame time.
    const float s = block->speed.pair.Jittered(seed) * block->speed.graph.Evaluate(0.0f);
    const float dx = block->direction.axis.x * s;
    const float dy = block->direction.axis.y * s;
    u += dx;
    v += dy;
    if (block->edgeMode.value == 1) {
        // In edge mode 1 leaving the unit square ends the transform with false.
        if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return false;
    } else {
        // u wraps only on a shape that is not closed, v only where SpareQuery is false; a wrap
        // marks the particle jumped, which makes a trace line start a new trail.
        if (!shape->IsClosed() && WrapUnit(u)) p.flags |= kParticleJumped;
        if (!shape->SpareQuery() && WrapUnit(v)) p.flags |= kParticleJumped;
    }
    D3DXVECTOR3 a(0.0f, 0.0f, 0.0f);
    shape->PointAtUV(u, v, &p.Position(), &a);
    D3DXVECTOR3 tangent, b;
    // Where the shape gives a second direction the velocity mixes it with the tangent; otherwise
    // the step is turned by the tangent in the xy plane.
    if (shape->NormalFromTangent(p.Position(), ShapeUV(u, v), &tangent, &b))
        p.Velocity() = a * dx + b * dy;
    else
        p.Velocity() = D3DXVECTOR3(dx * a.x - dy * a.y, dy * a.x + dx * a.y, dx * a.z);
    return true;
}
