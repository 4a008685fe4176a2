/*
 * Checks the force and motion transforms against hand-worked numbers, usually after one Apply or
 * Update on a fresh particle. It covers kinematic integration, gravity and drag by mode, the
 * clock-driven velocity field, circular and radial motion, looping over a rectangle, wandering
 * back into an area, flow that re-enters upstream, and spiral motion. Each case sets the inputs a
 * transform reads, runs it and compares the position, velocity or force. The velocity-field test
 * replaces the shared static clock and restores the process clock at the end.
 */
#include "particles/engine/transforms/force_transforms.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(ForceTransforms, KinematicIntegratesForceThenVelocity)
{
    DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f));
    p->Velocity() = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    p->Force() = D3DXVECTOR3(0.0f, 2.0f, 0.0f);
    PtclTr_Kinematic().Apply(1.0f, *p);
    // Position moves by v x dt plus half of F x dt squared: (5, 5) + (1, 0) + (0, 1) = (6, 6).
    // Velocity gains F x dt, giving (1, 2).
    EXPECT_EQ(p->Position(), D3DXVECTOR3(6.0f, 6.0f, 0.0f));
    EXPECT_EQ(p->Velocity(), D3DXVECTOR3(1.0f, 2.0f, 0.0f));
}

TEST(ForceTransforms, GravityAndDragByMode)
{
    ForceParams forces;
    ZQI_JitterParam size;
    size.jitter.Set(100, nullptr);  // size factor = the seed
    struct Case {
        int gravityMode;
        unsigned gravity;
        int dragMode;
        D3DXVECTOR3 force;
    };
    // Velocity (10, 0, 0), direction (1, 0, 0), size seed 0.5, drag -0.5.
    const Case cases[] = {
        {2, 2, 0, {0, -10, 0}},
        {1, 2, 0, {0, 10, 0}},
        {0, 7, 0, {0, 0, 0}},
        {0, 0, 3, {-5, 0, 0}},       // linear
        {0, 0, 2, {-1, 0, 0}},       // quadratic: 100 x -0.01
        {0, 0, 1, {-0.5f, 0, 0}},    // quadratic by the size factor
    };
    // Gravity modes 2 and 1 give the same gravity with opposite signs, and mode 0 gives none
    // whatever the value. Drag mode 3 gives -0.5 x 10 = -5. Mode 1 scales mode 2's drag of -1 by
    // the size factor 0.5.
    for (const Case& c : cases) {
        forces.gravityMode.value = c.gravityMode;
        forces.gravity.Set(c.gravity, nullptr);
        forces.dragMode.value = c.dragMode;
        DS_SafePtr<Particle> p = NewParticle();
        p->Velocity() = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
        p->Direction() = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        // Channel 7 holds the size seed, which the size block's full jitter turns into the factor
        // 0.5.
        p->channels[7] = 0.5f;
        PtclTr_StandardForces(&forces, JitterRef(size)).Apply(0.1f, *p);
        ExpectVectorNear(p->Force(), c.force);
    }
}

TEST(ForceTransforms, VelocityFieldRunsOnTheClockNotTheAge)
{
    VelocityFieldParams field;
    field.noiseStrength.Set(0, nullptr);
    field.baseSpeed.Set(10, nullptr);
    field.direction.Set(90, nullptr);
    // The clock is fixed, so the field's noise depends only on that clock and on the particle's
    // position.
    PtclTr_VelocityField::clock = [] { return 1234.0; };
    DS_SafePtr<Particle> p = NewParticle();
    PtclTr_VelocityField(&field, 0.5f).Apply(0.1f, *p);
    // With no noise the velocity is the base speed 10 at 90 degrees, which points up the canvas,
    // to y = -10.
    ExpectVectorNear(p->Velocity(), D3DXVECTOR3(0.0f, -10.0f, 0.0f));

    field.noiseStrength.Set(100, nullptr);
    DS_SafePtr<Particle> a = NewParticle(D3DXVECTOR3(30.0f, 40.0f, 0.0f));
    DS_SafePtr<Particle> b = NewParticle(D3DXVECTOR3(30.0f, 40.0f, 0.0f));
    b->channels[kChannelAge] = 50.0f;
    PtclTr_VelocityField(&field, 0.5f).Apply(0.1f, *a);
    PtclTr_VelocityField(&field, 0.5f).Apply(3.0f, *b);
    // The same position under the same clock gives the same velocity, even though b is older and
    // takes a 3 s step.
    EXPECT_EQ(a->Velocity(), b->Velocity());
    // The process clock is put back so later tests do not run on the fixed one.
    PtclTr_VelocityField::clock = &ProcessClockMilliseconds;
}

TEST(ForceTransforms, CircularAndRadialMotionAboutTheCentre)
{
    ZQI_JitterParam speed;
    speed.Set(90, nullptr);  // 90 degrees or units per second
    const D3DXVECTOR3 centre(10.0f, 10.0f, 0.0f);
    struct Case {
        int mode;
        int sign;
        D3DXVECTOR3 position;
    };
    // A quarter turn from (11, 10): row-vector rotation by +90 degrees goes to (10, 11).
    for (const Case& c : {Case{0, -1, {10, 11, 0}}, Case{1, 1, {10, 9, 0}}, Case{2, -1, {10, 9, 0}}}) {
        // Speed 90 for 1 s is a quarter turn about (10, 10). Mode 0 with sign -1 goes to (10, 11);
        // mode 1 with sign +1 and mode 2 with sign -1 both turn the other way, to (10, 9).
        DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(11.0f, 10.0f, 0.0f));
        PtclTr_Circular(0.0f, c.sign, centre, JitterRef(speed), &c.mode).Apply(1.0f, *p);
        ExpectVectorNear(p->Position(), c.position);
    }

    speed.Set(1, nullptr);
    const int inwards = 1;
    DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(12.0f, 10.0f, 0.0f));
    PtclTr_Radial radial(0.5f, centre, JitterRef(speed), &inwards);
    std::vector<float> xs;
    for (int i = 0; i < 3; ++i) {
        // Speed 1 x step 1.5 moves 1.5 units towards x = 10: from 12 to 10.5, on past the centre
        // to 9, then back to 10.5.
        radial.Apply(1.5f, *p);
        xs.push_back(p->Position().x);
    }
    // Towards the centre by speed x dt per frame, and through it.
    EXPECT_EQ(xs, (std::vector<float>{10.5f, 9.0f, 10.5f}));
}

TEST(ForceTransforms, LoopWrapsOrEndsAtTheEdgeByAFixedAmountPerUpdate)
{
    ZQI_VGeom2D_Rect rect;
    rect.width.Set(100, nullptr);
    rect.height.Set(100, nullptr);
    LoopMotionParams loop;
    loop.speed.pair.value.Set(2000, nullptr);  // 0.2 of the shape per update, along +u
    for (int edgeMode : {0, 1}) {
        loop.edgeMode.value = edgeMode;
        DS_SafePtr<Particle> p = NewParticle();
        // The particle starts at u = 0.7, v = 0.5 on the 100 x 100 rectangle.
        auto& t = AttachTransform<PtclTr_Loop>(*p, &rect, 0.7f, 0.5f, &loop, 0.0f);
        EXPECT_TRUE(p->Update(0.01f));
        EXPECT_FALSE(p->HasFlag(kParticleJumped));
        // The second update brings u to 1.1. Edge mode 0 wraps it to 0.1 and sets the jump flag;
        // edge mode 1 ends the particle.
        EXPECT_EQ(p->Update(5.0f), edgeMode != 1);  // u passes 1
        if (edgeMode == 1) continue;
        EXPECT_NEAR(t.u, 0.1f, 1e-5f);
        EXPECT_TRUE(p->HasFlag(kParticleJumped));
        // The jump flag lasts for only one update.
        p->Update(0.01f);
        EXPECT_FALSE(p->HasFlag(kParticleJumped));
    }
    // Speed per update, whatever the step.
    loop.edgeMode.value = 0;
    DS_SafePtr<Particle> a = NewParticle(), b = NewParticle();
    auto& ta = AttachTransform<PtclTr_Loop>(*a, &rect, 0.0f, 0.0f, &loop, 0.0f);
    auto& tb = AttachTransform<PtclTr_Loop>(*b, &rect, 0.0f, 0.0f, &loop, 0.0f);
    // Each update moves u by 0.2 whether the step is 0.01 s or 0.1 s, so both particles land on
    // the same u and position.
    for (int i = 0; i < 2; ++i) {
        a->Update(0.01f);
        b->Update(0.1f);
    }
    EXPECT_EQ(ta.u, tb.u);
    EXPECT_EQ(a->Position(), b->Position());
}

TEST(ForceTransforms, WanderersSteerBackIntoTheirArea)
{
    const D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    const uint32_t width = 100, height = 100;
    const float steering = 0.5f, rate = 1.0f, factor = 1.0f;
    const BrownianArea area{&centre, &width, &height, &steering, &rate, &factor};
    DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(200.0f, 0.0f, 0.0f));
    // The particle starts at x = 200, outside the 100-wide area centred on the origin, with a
    // starting motion of (100, 0).
    auto& t = AttachTransform<PtclTr_Brownian>(*p, area, D3DXVECTOR3(100.0f, 0.0f, 0.0f), 10.0f);
    p->Update(0.1f);
    EXPECT_FALSE(t.motion.wasInside);
    // Steering from +100 towards -100 along x over 0.5 s.
    ExpectVectorNear(t.motion.change, D3DXVECTOR3(-400.0f, 0.0f, 0.0f));
    for (int i = 0; i < 40; ++i) p->Update(0.1f);
    // After forty more steps of 0.1 s, the particle lies within 50 of the centre, inside the area.
    EXPECT_LE(std::fabs(p->Position().x), 50.0f);

    // Without a shape the fly does nothing.
    SwarmMotionParams swarm;
    DS_SafePtr<Particle> q = NewParticle(D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    PtclTr_RandomFly(nullptr, &swarm, D3DXVECTOR3(100.0f, 0.0f, 0.0f), 1.0f).Apply(0.1f, *q);
    EXPECT_EQ(q->Position(), D3DXVECTOR3(1.0f, 2.0f, 0.0f));
}

TEST(ForceTransforms, FlowDriftsAlongTheDirectionAndReentersUpstream)
{
    ZQI_VGeom2D_Rect rect;
    rect.width.Set(100, nullptr);
    rect.height.Set(100, nullptr);
    FlowMotionParams flow;
    flow.direction.Set(90, nullptr);  // canvas up: (0, -1)
    DS_SafePtr<Particle> p = NewParticle();
    PtclTr_Flow t(&rect, &flow, 0.3f, 0.9f);
    t.Apply(0.1f, *p);
    // Velocity (0, -100) over 0.1 s moves the particle from the centre to y = -10.
    ExpectVectorNear(p->Position(), D3DXVECTOR3(0.0f, -10.0f, 0.0f));
    ExpectVectorNear(p->Velocity(), D3DXVECTOR3(0.0f, -100.0f, 0.0f));
    t.Apply(0.5f, *p);  // leaves through the top
    EXPECT_TRUE(rect.Contains(p->Position()));
    // Another 0.5 s would carry it to y = -60, past the top edge at -50, so it comes back in at
    // the bottom edge.
    EXPECT_NEAR(p->Position().y, 50.0f, 1e-3f);  // back in at the bottom edge
}

}  // namespace

namespace {

TEST(ForceTransforms, SpiralTurnsAboutTheShapeCentreWhileMovingOut)
{
    ZQI_VGeom2D_Rect rect;
    rect.centre.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
    SpiralLawFields law;
    law.angularSpeed.Set(90, nullptr);  // degrees per second
    law.radialSpeed.Set(3, nullptr);
    const D3DXVECTOR3 offset(0.0f, 10.0f, 0.0f);  // centre (10, 10)
    struct Case {
        int rotationMode;
        int sign;
        D3DXVECTOR3 position;
    };
    // The particle at (12, 10) is 2 from the centre, and 90 degrees per second for 1 s is a
    // quarter turn. Mode 0 with sign -1 goes to (10, 12); modes 1 and 2 go to (10, 8).
    for (const Case& c : {Case{0, -1, {10, 12, 0}}, Case{1, 1, {10, 8, 0}}, Case{2, -1, {10, 8, 0}}}) {
        law.rotationMode.value = c.rotationMode;
        Particle p;
        p.Position() = D3DXVECTOR3(12.0f, 10.0f, 0.0f);
        PtclTr_Spiral(0.0f, c.sign, &law, &rect, &offset).Apply(1.0f, p);
        ExpectVectorNear(p.Position(), c.position);
        // Tangential speed r x omega plus the radial speed along the radius.
        const D3DXVECTOR3 radius = (p.Position() - D3DXVECTOR3(10.0f, 10.0f, 0.0f)) / 2.0f;
        const float k = c.rotationMode == 0 ? 1.0f : -1.0f;
        const float turn = 2.0f * 1.5707963f * k;
        ExpectVectorNear(p.Velocity(), D3DXVECTOR3(-radius.y * turn + radius.x * 3.0f, radius.x * turn + radius.y * 3.0f, 0.0f),
                         1e-3f);
    }
    // Without a shape the spiral does nothing.
    Particle q;
    q.Position() = D3DXVECTOR3(1.0f, 1.0f, 0.0f);
    PtclTr_Spiral(0.0f, 1, &law, nullptr, &offset).Apply(1.0f, q);
    EXPECT_EQ(q.Position(), D3DXVECTOR3(1.0f, 1.0f, 0.0f));
}

}  // namespace
