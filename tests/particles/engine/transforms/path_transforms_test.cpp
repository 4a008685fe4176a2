/*
 * Checks the path transforms by attaching each one to a particle made with NewParticle and driving
 * it through Update(seconds), whose result says whether the particle lives on. The path tracker
 * runs a tessellated curve by arc length. The follow-curve transform eases, waits, hides and
 * reverses along a curve shape. The perspective path, field and flow transforms move particles and
 * shrink them by a depth or convergence factor. Settings are reached through pointers into
 * fixtures and locals, so values changed after attaching still take effect.
 */
#include "particles/engine/transforms/path_transforms.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/curves/spline_math.h"
#include "particles/engine/engine_test_support.h"

namespace {

TEST(PathTracker, RunsThePathByArcLengthAndEndsPastItsEnd)
{
    const CurveTable line = TessellatePolyline({D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(10.0f, 0.0f, 0.0f)});
    ZQI_JitterParam speed;
    speed.Set(5, nullptr);
    DS_SafePtr<Particle> p = NewParticle();
    AttachTransform<PtclTr_PathTracker>(*p, DS_SafePtr<CurveCursor>(new CurveCursor{&line}),
                                        JitterRef(speed), 0.0f);
    // Speed 5 for 1 s covers 5 of the 10 units, so life is 5 / 10 = 0.5. The velocity is the unit
    // tangent, not the speed.
    EXPECT_TRUE(p->Update(1.0f));
    EXPECT_FLOAT_EQ(p->Life(), 0.5f);
    EXPECT_FLOAT_EQ(p->Position().x, 5.0f);
    ExpectVectorNear(p->Velocity(), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(p->Update(0.9f));
    // The total of 10.5 units runs past the end, so Update returns false, life is clamped to 1 and
    // the position is clamped to the end point.
    EXPECT_FALSE(p->Update(0.2f));
    EXPECT_FLOAT_EQ(p->Life(), 1.0f);
    EXPECT_FLOAT_EQ(p->Position().x, 10.0f);
}

TEST(PathTracker, APathWithoutLengthEndsTheParticleAtLifeOne)
{
    const CurveTable point = TessellatePolyline({D3DXVECTOR3(3.0f, 3.0f, 0.0f), D3DXVECTOR3(3.0f, 3.0f, 0.0f)});
    const CurveTable empty;
    ZQI_JitterParam speed;
    speed.Set(5, nullptr);
    for (const CurveTable* table : {&point, &empty}) {
        DS_SafePtr<Particle> p = NewParticle();
        AttachTransform<PtclTr_PathTracker>(*p, DS_SafePtr<CurveCursor>(new CurveCursor{table}), JitterRef(speed), 0.0f);
        // Both a zero-length table and an empty one end the particle on its first update instead
        // of dividing by a length of zero.
        EXPECT_FALSE(p->Update(0.1f));
        EXPECT_EQ(p->Life(), 1.0f);
    }
}

TEST(FollowCurve, EasingCurves)
{
    struct Case {
        int mode;
        float t, eased;
    };
    // Mode 2 gives 0.25 = 0.5² at t = 0.5. Mode 4 gives 6t⁵ − 15t⁴ + 10t³ = 0.103515625 at t =
    // 0.25. Modes 0 and 9 return t unchanged, and every eased mode reaches 1 at t = 1.
    const Case cases[] = {{3, 0.5f, 0.5f}, {2, 0.5f, 0.25f}, {1, 0.5f, 0.5f}, {4, 0.25f, 0.103515625f},
                          {0, 0.3f, 0.3f}, {9, 0.3f, 0.3f}, {1, 1.0f, 1.0f}, {4, 1.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(EaseCurveParameter(c.mode, c.t), c.eased, 1e-6f) << c.mode;
}

struct FollowFixture {
    FollowFixture()
    {
        track.SetObject(StraightLine(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(10.0f, 0.0f, 0.0f)).release());
        motion.speed.Set(10, nullptr);  // one leg per second
    }

    CurveShapeParam track;
    TrackMotionParams motion;
    float startWait = 0.0f, endWait = 0.0f;
    int32_t hideAtStart = 0, hideAtEnd = 0;
    // Returns pointers to the fixture's own fields, so a test's later edits to the waits and hide
    // flags reach an attached transform.
    FollowTimingRef Timing() const { return {&startWait, &endWait, &hideAtStart, &hideAtEnd}; }
};

TEST(FollowCurve, OneWayWaitsHiddenAtTheStartRunsAndStartsAgain)
{
    FollowFixture f;
    // With back-and-forth off, reaching the end jumps straight back to the start and its wait.
    f.motion.backAndForth.value = 0;
    f.startWait = 1.0f;
    f.hideAtStart = 1;
    DS_SafePtr<Particle> p = NewParticle();
    AttachTransform<PtclTr_FollowCurve>(*p, &f.track, &f.motion, f.Timing());
    struct Step {
        float x, alpha;
    };
    const std::vector<Step> expected{
        {0, 0}, {0, 0}, {0, 0}, {0, 0},          // the start wait
        {2.5f, 1}, {5, 1}, {7.5f, 1}, {10, 1},   // the run, to the end
        {0, 0}, {0, 0}, {0, 0}, {0, 0},          // straight back to the start and its wait
        {2.5f, 1},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        // Each 0.25 s step moves 10 × 0.25 = 2.5 units along the 10-unit track.
        p->Update(0.25f);
        EXPECT_NEAR(p->Position().x, expected[i].x, 1e-4f) << i;
        EXPECT_EQ(p->channels[kChannelAlpha], expected[i].alpha) << i;
    }
}

TEST(FollowCurve, BackAndForthReversesAndMirrorsThePicture)
{
    FollowFixture f;
    f.motion.orientation.value = 2;
    DS_SafePtr<Particle> p = NewParticle();
    auto& t = AttachTransform<PtclTr_FollowCurve>(*p, &f.track, &f.motion, f.Timing());
    std::vector<float> xs, mirror;
    for (int i = 0; i < 10; ++i) {
        p->Update(0.25f);
        xs.push_back(p->Position().x);
        mirror.push_back(p->rotation._11);
    }
    const std::vector<float> x{2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5};
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(xs[i], x[i], 1e-4f) << i;
    // rotation._11 is +1 on the forward legs (steps 1 and 9) and −1 while returning (step 5), so
    // orientation mode 2 flips the picture horizontally on the way back.
    EXPECT_EQ(mirror[1], 1.0f);
    EXPECT_EQ(mirror[5], -1.0f);
    EXPECT_EQ(mirror[9], 1.0f);
    // After 2.5 s the particle is on its second forward leg, so the reverse flag has been cleared.
    EXPECT_FALSE(t.backwards);
}

TEST(FollowCurve, ATrackWithoutLengthStaysAtItsStart)
{
    FollowFixture f;
    f.track.SetObject(StraightLine(D3DXVECTOR3(4.0f, 4.0f, 0.0f), D3DXVECTOR3(4.0f, 4.0f, 0.0f)).release());
    DS_SafePtr<Particle> p = NewParticle(D3DXVECTOR3(4.0f, 4.0f, 0.0f));
    auto& t = AttachTransform<PtclTr_FollowCurve>(*p, &f.track, &f.motion, f.Timing());
    // Unlike the path tracker, a zero-length track keeps the particle alive at life 0 and in the
    // moving state.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(p->Update(0.5f));
    EXPECT_EQ(p->Position(), D3DXVECTOR3(4.0f, 4.0f, 0.0f));
    EXPECT_EQ(p->Life(), 0.0f);
    EXPECT_EQ(t.state, PtclTr_FollowCurve::kMoving);

    // An empty track leaves the particle where it is.
    CurveShapeParam none;
    DS_SafePtr<Particle> q = NewParticle(D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    AttachTransform<PtclTr_FollowCurve>(*q, &none, &f.motion, f.Timing());
    q->Update(0.5f);
    EXPECT_EQ(q->Position(), D3DXVECTOR3(1.0f, 2.0f, 0.0f));
}

TEST(PerspectivePath, RecedesAlongThePathAndShrinks)
{
    FollowFixture f;
    f.track.SetObject(StraightLine(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(60.0f, 0.0f, 0.0f)).release());
    struct Case {
        unsigned depth;   // e x 10
        unsigned hold;    // percent; 1000 for the timed run
        int reverse;
        float x, size;
    };
    // The cases fit x = 60·h·(1 + e)/(1 + e·h) and size = 1/(1 + e·h). For e = 1 and h = 0.5 that
    // gives x = 60 × 0.5 × 2 / 1.5 = 40 and size 1 / 1.5.
    const Case cases[] = {
        {10, 100, 0, 60, 0.5f},          // e = 1 at h = 1: the path's end at half size
        {10, 0, 0, 0, 1.0f},
        {10, 50, 0, 40, 1 / 1.5f},       // 60 x 0.5 x 2 / 1.5
        {0, 50, 0, 30, 1.0f},            // e = 0: no perspective, no division by zero
        {10, 100, 1, 60, 1.0f},          // reversed: h = 0, counted from the far end
        {10, 250, 0, 60, 0.5f},          // a hold position past the end is taken to the end
        {10, 1000, 0, 40, 1 / 1.5f},     // timed: 50 units per second over the 100-unit segment
    };
    for (const Case& c : cases) {
        f.motion.depth.Set(c.depth, nullptr);
        // The value 1000 marks the timed run: hold is switched off, and the position comes from
        // speed and time instead of holdPosition.
        f.motion.hold.value = c.hold != 1000;
        f.motion.holdPosition.Set(c.hold, nullptr);
        f.motion.reverse.value = c.reverse;
        f.motion.speed.Set(50, nullptr);
        DS_SafePtr<Particle> p = NewParticle();
        AttachTransform<PtclTr_PerspectivePath>(*p, &f.track, &f.motion, f.Timing());
        p->Update(1.0f);
        EXPECT_NEAR(p->Position().x, c.x, 1e-3f) << c.depth << "/" << c.hold;
        EXPECT_NEAR(p->channels[kChannelSize], c.size, 1e-5f) << c.depth << "/" << c.hold;
    }
}

TEST(PerspectiveField, MapsFieldCoordinatesOntoTheTiltedPlane)
{
    const D3DXVECTOR3 origin(100.0f, 200.0f, 7.0f);
    uint32_t width = 100, height = 50;
    float tilt = 0.6f;
    const PerspectiveFieldRef field{&width, &height, &tilt, &origin};
    struct Case {
        uint32_t height;
        float tilt;
        float u, v;
        D3DXVECTOR3 position;
        float size;
    };
    const float g = 1.0f / 1.4f;
    // In the second case u adds u·width·g = 50g to x and v adds v·height·g·tilt = 25g × 0.6 to y,
    // and the size is scaled by the same g. In the last case y = 200 − 25 at size 1, which matches
    // a tilt taken as −1.
    const Case cases[] = {
        {50, 0.6f, 0.0f, 0.0f, {100, 200, 7}, 1.0f},                        // the origin at full size
        {50, 0.6f, 0.5f, 0.5f, {100 + 50 * g, 200 + 25 * g * 0.6f, 7}, g},
        {0, 1.0f, 0.5f, 0.5f, {150, 200, 7}, 1.0f},                         // the default depth 0
        {50, -1.5f, 0.0f, 0.5f, {100, 175, 7}, 1.0f},                       // tilt beyond the range
    };
    for (const Case& c : cases) {
        height = c.height;
        tilt = c.tilt;
        Particle p;
        p.channels[kChannelSize] = 1.0f;
        // The velocity carries the field coordinates (u, v) into the transform, and the transform
        // replaces the position.
        p.Velocity() = D3DXVECTOR3(c.u, c.v, 0.0f);
        PtclTr_PerspectiveField(&field).Apply(0.0f, p);
        ExpectVectorNear(p.Position(), c.position);
        EXPECT_NEAR(p.channels[kChannelSize], c.size, 1e-5f);
    }
}

TEST(PerspectiveFlow, ConvergingEdgesSlowAndShrinkTheStream)
{
    ZQI_JitterParam speed;
    speed.Set(10, nullptr);
    int32_t perspective = 1;
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 a(0.0f, 0.0f, 0.0f), b(100.0f, 0.0f, 0.0f);
    // Up the canvas, the left edge leaning right and the right edge leaning left.
    D3DXVECTOR4 left(0.5f, 0.8660254f, 0.0f, 0.0f), right(-0.5f, 0.8660254f, 0.0f, 0.0f);
    const PerspectiveFlowRef stream{JitterRef(speed), &perspective, &a, &b, &origin, &left, &right};
    PtclTr_PerspectiveFlow flow(&stream, 0.0f);
    // The edges meet 86.6 units up: half way there the stream is half as wide.
    EXPECT_NEAR(flow.Attenuation(D3DXVECTOR3(50.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);
    // The edges lean in at 60° from a 100-unit base and meet 50·tan 60° ≈ 86.6 units up (negative
    // y). Half that height gives 0.5, and points past the meeting point give 0.
    EXPECT_NEAR(flow.Attenuation(D3DXVECTOR3(50.0f, -43.30127f, 0.0f)), 0.5f, 1e-4f);
    EXPECT_EQ(flow.Attenuation(D3DXVECTOR3(50.0f, -200.0f, 0.0f)), 0.0f);
    // The same stream drawn from its other end.
    std::swap(a, b);
    // The flow keeps pointers to a, b, left and right, so swapping the locals redraws the same
    // stream from its other end.
    std::swap(left, right);
    EXPECT_NEAR(flow.Attenuation(D3DXVECTOR3(50.0f, -43.30127f, 0.0f)), 0.5f, 1e-4f);

    Particle p;
    p.channels[kChannelSize] = 1.0f;
    p.Direction() = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    p.Position() = D3DXVECTOR3(50.0f, -43.30127f, 0.0f);
    flow.Apply(0.1f, p);
    // The velocity is direction × speed 10 × attenuation 0.5 = (0, −5, 0), and the size is scaled
    // by the same 0.5.
    ExpectVectorNear(p.Velocity(), D3DXVECTOR3(0.0f, -5.0f, 0.0f), 1e-3f);
    EXPECT_NEAR(p.channels[kChannelSize], 0.5f, 1e-4f);

    perspective = 0;
    EXPECT_EQ(flow.Attenuation(D3DXVECTOR3(50.0f, -43.30127f, 0.0f)), 1.0f);
    // With a equal to b there is no axis to measure along, so attenuation falls back to 1.
    b = a;  // no axis: no perspective
    perspective = 1;
    EXPECT_EQ(flow.Attenuation(D3DXVECTOR3(50.0f, -43.30127f, 0.0f)), 1.0f);
}

}  // namespace
