// What each node effect does to a particle in one frame, against values worked by hand.
#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/effects/colour_effects.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/effects/multiplicator_effects.h"
#include "particles/engine/effects/orientation_effects.h"
#include "particles/engine/effects/texture_effects.h"
#include "particles/engine/effects/time_func_effects.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"

namespace {

// Radians per degree: 90 * kDegree is about 1.5708, a quarter turn, as used with RotationZ below.
constexpr float kDegree = 0.017453292f;

// One Apply at an effect clock and step.
template <class E>
void RunAt(E& effect, Particle& p, float clock = 0.0f, float step = 0.0f, ZQI_VGeom2D* shape = nullptr)
{
    // A fresh context is built on each call. total carries the effect clock and step the frame
    // time, so a test sets both directly. sourceShape stays null unless a shape is passed, which
    // is how effects that need a shape get run without one.
    EffectContext context;
    context.speed.total = clock;
    context.speed.step = step;
    context.sourceShape = shape;
    effect.Apply(context, p);
}

// Rotation about z in D3DX row-vector form, so for an angle a the entries _11 and _12 are cos a
// and sin a.
D3DXMATRIX RotationZ(float radians)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, radians);
    return m;
}

// Identity with one diagonal entry negated: row 0 flips x and row 1 flips y. The orientation cases
// compare against these.
D3DXMATRIX Mirror(int row)
{
    D3DXMATRIX m = IdentityMatrix();
    m.m[row][row] = -1.0f;
    return m;
}

// Each case runs a fresh effect on a child, starting from the identity rotation. Across the table,
// mode 0 and the unknown mode 7 leave the rotation alone. Mode 1 turns toward the velocity but
// stays at the identity for zero or -x motion. Mode 2 mirrors x when the x velocity is negative,
// and mode 3 mirrors y when the y velocity is positive.
TEST(OrientationInMotion, ModesTurnOrMirrorByTheWorldVelocity)
{
    struct Case {
        int32_t mode;
        D3DXVECTOR3 own, parent;
        D3DXMATRIX expected;
    };
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    const Case cases[] = {
        {0, {0.0f, 10.0f, 0.0f}, zero, IdentityMatrix()},
        // The x axis is carried onto +y: a turn by +90 degrees in row-vector form.
        {1, {0.0f, 10.0f, 0.0f}, zero, RotationZ(90.0f * kDegree)},
        {1, zero, zero, IdentityMatrix()},
        {1, {-5.0f, 0.0f, 0.0f}, zero, IdentityMatrix()},
        {2, {-1.0f, 3.0f, 0.0f}, zero, Mirror(0)},
        {2, {0.0f, 3.0f, 0.0f}, zero, IdentityMatrix()},
        {3, {4.0f, 0.5f, 0.0f}, zero, Mirror(1)},
        {3, {4.0f, -0.5f, 0.0f}, zero, IdentityMatrix()},
        {7, {4.0f, 0.5f, 0.0f}, zero, IdentityMatrix()},
        // A child at rest on a parent moving to -x mirrors with it.
        {2, zero, {-3.0f, 0.0f, 0.0f}, Mirror(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ZQI_PtclSysEffect<ZQI_OrientationInMotion> effect;
        effect.mode->value = c.mode;
        auto parent = NewParticle();
        parent->Velocity() = c.parent;
        // The child's own velocity and the parent's are set separately; the last case moves only
        // the parent and still mirrors, so the parent's velocity counts toward the motion the mode
        // reads.
        auto p = NewChild(parent, 0);
        p->Velocity() = c.own;
        // Starting from the identity makes the expected matrix the effect's whole contribution.
        p->rotation = IdentityMatrix();
        RunAt(effect, *p);
        ExpectMatrixNear(p->rotation, c.expected);
    }
}

TEST(AlignToSource, TurnsOntoTheShapeNormalAndNeedsAShape)
{
    // Without a shape the effect must leave the rotation as it was, here a 0.3 radian turn.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_AlignToSource> effect;
    auto p = NewParticle(D3DXVECTOR3(5.0f, 0.0f, 0.0f));
    p->rotation = RotationZ(0.3f);
    RunAt(effect, *p);
    ExpectMatrixNear(p->rotation, RotationZ(0.3f));

    // A horizontal line's normal is vertical: the particle turns by a quarter turn.
    auto line = StraightLine(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(10.0f, 0.0f, 0.0f));
    D3DXVECTOR3 normal;
    line->NormalAt(&normal, D3DXVECTOR3(5.0f, 0.0f, 0.0f));
    // Only a vertical normal is required, not its sign; the check below compares against whatever
    // NormalAt returned.
    ASSERT_NEAR(std::fabs(normal.y), 1.0f, 1e-4f);
    p->rotation = IdentityMatrix();
    RunAt(effect, *p, 0.0f, 0.0f, line.get());
    // Carrying the unit x axis through the new rotation must land on the normal.
    D3DXVECTOR3 x(1.0f, 0.0f, 0.0f), turned;
    D3DXVec3TransformNormal(&turned, &x, &p->rotation);
    ExpectVectorNear(turned, normal);
}

// Rect entries 0 and 1 form one pair and 2 and 3 the other. Over two seconds each direction shifts
// one pair by one unit: 0 moves the first pair by -1, 1 by +1, 2 moves the second pair by -1 and 3
// by +1.
TEST(ScrollTex, SubRectangleByDirectionAfterTwoSeconds)
{
    struct Case {
        int32_t direction;
        float rect[4];
    };
    const Case cases[] = {
        {0, {-1.0f, 0.0f, 0.0f, 1.0f}},
        {1, {1.0f, 2.0f, 0.0f, 1.0f}},
        {2, {0.0f, 1.0f, -1.0f, 0.0f}},
        {3, {0.0f, 1.0f, 1.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_ScrollTex> effect;
        effect.direction->value = c.direction;
        auto p = NewParticle();
        // With a zero step the first Apply leaves the full rectangle (0, 1, 0, 1).
        RunAt(effect, *p);  // the birth frame
        EXPECT_EQ(p->pictureRect[0], 0.0f);
        EXPECT_EQ(p->pictureRect[1], 1.0f);
        EXPECT_EQ(p->pictureRect[2], 0.0f);
        EXPECT_EQ(p->pictureRect[3], 1.0f);
        // Ten steps of 0.2 make two seconds while the clock stays 0, so the shift builds from the
        // step alone.
        for (int i = 0; i < 10; ++i) RunAt(effect, *p, 0.0f, 0.2f);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(p->pictureRect[k], c.rect[k], 1e-5f) << k;
    }
}

TEST(BgTex, RaisesTheBackgroundFlagOnlyInFramesItRuns)
{
    // Apply sets the flag and the particle's Update clears it, so the effect has to run in every
    // frame that should sample the background.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_BgTex> effect;
    auto p = NewParticle();
    RunAt(effect, *p);
    EXPECT_TRUE(p->HasFlag(kParticleSampleBackground));
    p->Update(0.1f);
    EXPECT_FALSE(p->HasFlag(kParticleSampleBackground));
}

TEST(Forces, GravityAndDragAddToTheForce)
{
    struct Gravity {
        unsigned degrees;
        D3DXVECTOR3 force;
    };
    // Direction 270 yields +y and 0 yields +x, with strength 100 as the full length of the added
    // force.
    for (const Gravity g : {Gravity{270, {0.0f, 100.0f, 0.0f}}, Gravity{0, {100.0f, 0.0f, 0.0f}}}) {
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceGravitation> effect;
        effect.direction->Set(g.degrees, nullptr);
        effect.strength->Set(100, nullptr);
        auto p = NewParticle();
        RunAt(effect, *p);
        ExpectVectorNear(p->Force(), g.force);
    }

    struct Drag {
        D3DXVECTOR3 own, parent, force;
    };
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    // The drag cases expect -0.5 times the velocity. (30, 40) has speed 50, and 50 times -0.01
    // (the drag result the records test reads for slider 100) gives -0.5, so (-15, -20). The third
    // case moves only the parent, so the parent's velocity enters the drag.
    const Drag drags[] = {
        {{30.0f, 40.0f, 0.0f}, zero, {-15.0f, -20.0f, 0.0f}},
        {zero, zero, {1.0f, 2.0f, 0.0f}},  // at rest: only the force already there
        {zero, {30.0f, 40.0f, 0.0f}, {-15.0f, -20.0f, 0.0f}},
    };
    for (const Drag& d : drags) {
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceDrag> effect;
        effect.drag->Set(100, nullptr);
        auto parent = NewParticle();
        parent->Velocity() = d.parent;
        auto p = NewChild(parent, 0);
        p->Velocity() = d.own;
        // Only the at-rest case seeds a force. It shows that zero motion adds nothing and that the
        // effect adds to the force already there instead of replacing it.
        if (d.own == zero && d.parent == zero) p->Force() = D3DXVECTOR3(1.0f, 2.0f, 0.0f);
        RunAt(effect, *p);
        ExpectVectorNear(p->Force(), d.force);
    }
}

// At the default settings a channel at 0.8 becomes 0.4 at clock 0 and stays 0.8 at clock pi/2.5, a
// factor of 0.5 and then 1.
TEST(Pulsation, DefaultsHalveAtClockZeroAndRestoreAtAQuarterPeriod)
{
    struct Case {
        int32_t channel;
        float clock;
        float expected;  // from a channel value of 0.8
    };
    const float quarter = 3.1415927f / 2.5f;
    const Case cases[] = {
        {kChannelSize, 0.0f, 0.4f},
        {kChannelSize, quarter, 0.8f},
        {kChannelAlpha, 0.0f, 0.4f},
        // Channels the particle does not reset are valid and compound frame after frame.
        {kChannelLife, 0.0f, 0.4f},
        {11, 0.0f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_Pulsation> effect;
        effect.channel = c.channel;
        auto p = NewParticle();
        // The channel is given a known value before Apply, so the expected value is a factor
        // applied to it.
        p->channels[c.channel] = 0.8f;
        RunAt(effect, *p, c.clock);
        EXPECT_NEAR(p->channels[c.channel], c.expected, 1e-5f);
    }
}

TEST(Pulsation, AChannelOutsideTheRecordDoesNothing)
{
    // Channel 11 is valid in the table above, so 12 is past the end; -1 and 1000 cover both sides.
    for (int32_t channel : {-1, 12, 1000}) {
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_Pulsation> effect;
        effect.channel = channel;
        auto p = NewParticle();
        // A full copy taken before Apply lets every channel be checked, not only the chosen one.
        const Particle before = *p;
        RunAt(effect, *p);
        for (int k = 0; k < kChannelCount; ++k) EXPECT_EQ(p->channels[k], before.channels[k]);
    }
}

TEST(TimeFunc, RandomPhaseSetsParticlesOutOfStep)
{
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_Swinging> node;
    // Two clones of one node. Turning the random phase on at the node after cloning changes what
    // the clones return. So the clones read the node's switch while each holds a phase of its own.
    auto a = node.Clone(), b = node.Clone();
    const auto& fa = dynamic_cast<const ZQI_PtclSysEffect_TimeFunc&>(*a);
    const auto& fb = dynamic_cast<const ZQI_PtclSysEffect_TimeFunc&>(*b);
    // With the random phase off, both clones give the same wave value at 0.7.
    EXPECT_EQ(fa.Wave(0.7f), fb.Wave(0.7f));
    node.randomPhaseOn->value = 1;
    EXPECT_NE(fa.Wave(0.7f), fb.Wave(0.7f));
    // Noise starts from the same value for equal phases.
    node.wave->mode.value = 1;
    node.randomPhaseOn->value = 0;
    EXPECT_EQ(fa.Wave(0.0f), fb.Wave(0.0f));
    // Later noise values are only bounded, at most 1.5 in size, not fixed.
    EXPECT_LE(std::fabs(fa.Wave(3.3f)), 1.5f);
}

// The effect writes its offset into the translation vector. Space 0 ignores the previous world
// matrix, so a 90 degree turn changes nothing. Space 1 turns the axis by it: (0, -1) times the
// row-vector z rotation by 90 degrees is (1, 0), hence (50, 0, 0).
TEST(Vibration, ShakesAlongTheDirectionInEitherSpace)
{
    struct Case {
        int32_t space;
        float previousTurn;
        D3DXVECTOR3 offset;  // w = 1 at clock 0, amplitude 50
    };
    const Case cases[] = {
        {0, 0.0f, {0.0f, -50.0f, 0.0f}},
        {0, 90.0f, {0.0f, -50.0f, 0.0f}},
        // The default axis (0, -1) turned with a world matrix turned by 90 degrees.
        {1, 90.0f, {50.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space);
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_Vibration> effect;
        effect.space.value = c.space;
        auto p = NewParticle();
        p->previous = RotationZ(c.previousTurn * kDegree);
        // _41 is the x translation of a D3DX matrix. The axis is turned as a direction, so this 7
        // must not show up in the offset.
        p->previous._41 = 7.0f;  // a translation does not turn the axis
        RunAt(effect, *p);
        ExpectVectorNear(p->vectors[kVectorTranslation], c.offset, 1e-3f);
    }
}

// Phase 0 stretches the axis (0, -1) by 1.5, and phase 50, half a turn later, squeezes it to 0.5.
// The x axis across it stays at length 1. The two lengths sit 0.5 either side of 1.
TEST(Deformation, StretchesAndSqueezesAlongTheDirection)
{
    struct Case {
        unsigned phase;  // slider: 50 is half a turn
        float along;
    };
    for (const Case c : {Case{0, 1.5f}, Case{50, 0.5f}}) {
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_Deformation> effect;
        effect.phase->Set(c.phase, nullptr);
        auto p = NewParticle();
        RunAt(effect, *p);
        const D3DXVECTOR3 u(0.0f, -1.0f, 0.0f), across(1.0f, 0.0f, 0.0f);
        D3DXVECTOR3 tu, ta;
        // TransformNormal ignores translation, so only the linear part of the deformation is
        // checked.
        D3DXVec3TransformNormal(&tu, &u, &p->deformation);
        D3DXVec3TransformNormal(&ta, &across, &p->deformation);
        ExpectVectorNear(tu, u * c.along);
        ExpectVectorNear(ta, across);
    }
}

// At clock 0 the rotation is +90 degrees and at clock pi/2.5 it is -90 degrees, the two ends of
// the default swing.
TEST(Swinging, DefaultAmplitudeRocksBetweenMinusAndPlusNinetyDegrees)
{
    struct Case {
        float clock;
        float degrees;
    };
    const float halfPeriod = 3.1415927f / 2.5f;
    for (const Case c : {Case{0.0f, 90.0f}, Case{halfPeriod, -90.0f}}) {
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_Swinging> effect;
        auto p = NewParticle();
        RunAt(effect, *p, c.clock);
        ExpectMatrixNear(p->rotation, RotationZ(c.degrees * kDegree));
    }
}

TEST(AngleEffects, StartAngleSpinAndGraphTurns)
{
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_AngleBase> base;
    // Slider 30 gives a turn of -30 degrees (-0.5235988 radians), so a positive start angle turns
    // the negative way about z.
    base.angle->Set(30, nullptr);
    auto p = NewParticle();
    RunAt(base, *p);
    ExpectMatrixNear(p->rotation, RotationZ(-0.5235988f));

    // Jitter 10 spreads the start angle by up to 10 degrees either way, and each clone draws its
    // own.
    base.angle->jitter.Set(10, nullptr);
    for (int i = 0; i < 20; ++i) {
        auto instance = base.Clone();
        auto q = NewParticle();
        RunAt(*instance, *q);
        // For a z rotation in row-vector form, atan2(_12, _11) gives the angle back; dividing by
        // kDegree turns it into degrees.
        const float angle = std::atan2(q->rotation._12, q->rotation._11) / kDegree;
        // With base 30 and jitter 10, every draw lies from -40 to -20 degrees; the small margins
        // absorb rounding.
        EXPECT_GE(angle, -40.001f);
        EXPECT_LE(angle, -19.999f);
        // A second Apply on the same instance doubles the angle. The instance keeps the angle it
        // drew and composes it with the rotation already there.
        RunAt(*instance, *q);
        EXPECT_NEAR(std::atan2(q->rotation._12, q->rotation._11) / kDegree, 2.0f * angle, 1e-3f);
    }

    struct Spin {
        bool timeFlag;
        int32_t mode;
        float life, clock, degrees;
    };
    // The three spins fit a default of 100 degrees. Without the time flag, life fraction 1 gives
    // 100, not 500 from the clock 5. With the flag, one second gives 100 at life 0.2. Mode 1 turns
    // the other way: half a second gives -50.
    const Spin spins[] = {
        {false, 0, 1.0f, 5.0f, 100.0f},  // over the life fraction
        {true, 0, 0.2f, 1.0f, 100.0f},   // per second of effect clock
        {true, 1, 0.2f, 0.5f, -50.0f},
    };
    for (const Spin& s : spins) {
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spin> spin;
        spin.timeFlag = s.timeFlag;
        spin.direction.mode->value = s.mode;
        auto q = NewParticle();
        q->Life() = s.life;
        RunAt(spin, *q, s.clock);
        ExpectMatrixNear(q->rotation, RotationZ(s.degrees * kDegree));
    }

    // With jitter 100 the speed factor is the instance's random fraction.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spin> jittered;
    jittered.speed->jitter.Set(100, nullptr);
    // With jitter 100, the random fraction 0.25 keeps a quarter of the speed: 100 * 0.25 = 25
    // degrees over life 1.
    jittered.random = 0.25f;
    auto q = NewParticle();
    q->Life() = 1.0f;
    RunAt(jittered, *q);
    ExpectMatrixNear(q->rotation, RotationZ(25.0f * kDegree));

    // The constant graph is one full turn; a missing graph is no turn.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_AngleDyn> dyn;
    auto r = NewParticle();
    RunAt(dyn, *r);
    // A full turn lands back on the identity.
    ExpectMatrixNear(r->rotation, IdentityMatrix());
    // An empty pointer means no graph, and the earlier 0.2 turn must survive.
    dyn.graph.value = DS_SafePtr<ZQI_VGraph>();
    r->rotation = RotationZ(0.2f);
    RunAt(dyn, *r);
    ExpectMatrixNear(r->rotation, RotationZ(0.2f));
}

ColorGradientSource ListOf(std::vector<COLORREF> colours)
{
    // The source's mode is left at its default, which the cases treat as list mode; StopsOf has to
    // switch to kGradient.
    ColorGradientSource s;
    s.colours.value.second = std::move(colours);
    return s;
}

ColorGradientSource StopsOf(std::vector<GradientStop> stops)
{
    ColorGradientSource s;
    s.mode.value = ColorGradientSource::kGradient;
    s.stops.value.second = std::move(stops);
    return s;
}

TEST(ColorGradientSource, ColorAtPicksOrInterpolates)
{
    // COLORREF keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    const COLORREF red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    struct Case {
        ColorGradientSource source;
        float t;
        COLORREF expected;
    };
    // The list picks fit index round(t * (n - 1)): with three colours, 0.24 gives 0.48 (red) and
    // 0.25 gives 0.5 (green). Stop blends work per byte and truncate: halfway from 0xFF to 0x7F is
    // 191 (0xBF), and halfway from red to blue is 127.5 on each byte, so 0x7F007F. Outside [0, 1]
    // a gradient gives black, even with a white first stop. Inside it, a t before the first stop
    // or after the last takes that stop's colour.
    const Case cases[] = {
        {ListOf({red, green, blue}), 0.0f, red},
        {ListOf({red, green, blue}), 0.24f, red},
        {ListOf({red, green, blue}), 0.25f, green},
        {ListOf({red, green, blue}), 1.0f, blue},
        // Outside [0, 1] the nearer end of the list.
        {ListOf({red, green, blue}), -0.5f, red},
        {ListOf({red, green, blue}), 7.0f, blue},
        {StopsOf({{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}}), 0.25f, 0xBFBFBF},
        {StopsOf({{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}}), 1.0f, 0x000000},
        {StopsOf({{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}}), 1.01f, 0x000000},
        {StopsOf({{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}}), -0.01f, 0x000000},
        {StopsOf({{0.0f, red}, {1.0f, blue}}), 1.0f, blue},
        {StopsOf({{0.0f, red}, {1.0f, blue}}), 0.5f, 0x7F007F},
        {StopsOf({{0.2f, red}, {0.8f, blue}}), 0.1f, red},
        {StopsOf({{0.2f, red}, {0.8f, blue}}), 0.9f, blue},
        {StopsOf({}), 0.5f, 0x000000},
        // Stored positions that give no blend fraction take the lower stop's colour.
        {StopsOf({{0.0f, red}, {std::nanf(""), green}, {1.0f, blue}}), 0.5f, green},
        {StopsOf({{-INFINITY, red}, {INFINITY, blue}}), 0.5f, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto colour = c.source.ColorAt(c.t);
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(*colour, c.expected);
    }
    // An empty colour list gives no value at all, unlike an empty stop list, which gives black.
    EXPECT_FALSE(ListOf({}).ColorAt(0.5f).has_value());
}

// The gradient colour as found by walking the stops one by one from the second, for lists
// whose last stop has a number for its position.
COLORREF WalkedGradientColour(const std::vector<GradientStop>& list, float t)
{
    // NaN fails both comparisons, so it joins the out-of-range t that give black, as does an empty
    // list.
    if (!(t >= 0.0f && t <= 1.0f) || list.empty()) return 0u;
    if (t < list.front().first) return list.front().second;
    // Past this point t is below the last position, and that position is a number, so the search
    // below is sure to stop inside the list.
    if (t >= list.back().first) return list.back().second;
    std::size_t i = 1;
    while (!(list[i].first > t)) ++i;
    // Repeated positions make the denominator 0, and f becomes infinite or NaN; falling positions
    // make it negative.
    const float f = (t - list[i - 1].first) / (list[i].first - list[i - 1].first);
    // Clamps f to [0, 1]. NaN fails f >= 0 and takes the lower stop, as negatives do.
    const float g = f >= 0.0f ? std::min(f, 1.0f) : 0.0f;
    COLORREF out = 0;
    // Shifts 0, 8 and 16 cover the three colour bytes; the top byte stays zero.
    for (int shift : {0, 8, 16}) {
        const float a = static_cast<float>((list[i - 1].second >> shift) & 0xFFu);
        const float b = static_cast<float>((list[i].second >> shift) & 0xFFu);
        // The int32 cast truncates, which is where 127 comes from halfway between 255 and 0.
        out |= (static_cast<COLORREF>(static_cast<int32_t>((b - a) * g + a)) & 0xFFu) << shift;
    }
    return out;
}

std::vector<float> GradientProbes(const std::vector<GradientStop>& list)
{
    // NaN and -0.0 probe the lower edge, 1.0 and 0.999 the end of the last span, 65 steps of 1/64
    // the whole range, and each stop position the exact hits and ties.
    std::vector<float> ts = {std::nanf(""), -0.0f, 1.0f, 0.999f};
    for (int k = 0; k <= 64; ++k) ts.push_back(static_cast<float>(k) / 64.0f);
    for (const GradientStop& stop : list) ts.push_back(stop.first);
    return ts;
}

TEST(ColorGradientSource, GradientSpansAreTheOnesTheWalkFinds)
{
    const float nan = std::nanf("");
    // Each list is a case the span search must get right: sorted, unsorted, repeated positions,
    // NaN inside or first, infinite ends, and falling positions.
    std::vector<std::vector<GradientStop>> lists = {
        {{0.0f, 0x000000}, {0.3f, 0x0000FF}, {0.6f, 0x00FF00}, {1.0f, 0xFF0000}},
        {{0.1f, 0x000000}, {0.9f, 0x0000FF}, {0.4f, 0x00FF00}, {0.7f, 0xFF0000}, {0.95f, 0xFFFFFF}},  // unsorted
        {{0.0f, 0x000000}, {0.5f, 0x0000FF}, {0.5f, 0x00FF00}, {0.5f, 0xFF0000}, {1.0f, 0xFFFFFF}},   // one place
        {{0.0f, 0x000000}, {nan, 0x0000FF}, {0.8f, 0x00FF00}, {nan, 0xFF0000}, {0.9f, 0xFFFFFF}},     // NaN inside
        {{nan, 0x000000}, {0.2f, 0x0000FF}, {0.6f, 0x00FF00}},                                        // NaN first
        {{-INFINITY, 0x000000}, {0.5f, 0x0000FF}, {INFINITY, 0x00FF00}, {0.7f, 0xFF0000}},
        {{0.9f, 0x000000}, {0.8f, 0x0000FF}, {0.1f, 0x00FF00}},                                       // falling
    };
    // A long hostile list: unsorted, repeated and NaN positions; the last one a number.
    std::vector<GradientStop> noisy;
    // A linear congruential generator with a fixed seed makes the noisy list the same on every
    // run.
    std::uint32_t seed = 12345;
    for (int k = 0; k < 5000; ++k) {
        seed = seed * 1103515245u + 12345u;
        // r runs from 0 to 49. 49 gives NaN; the rest give r/40 - 0.1, from -0.1 to 1.1 in steps
        // of 0.025, so positions repeat often and fall outside [0, 1].
        const std::uint32_t r = (seed >> 8) % 50;
        noisy.emplace_back(r == 49 ? nan : static_cast<float>(r) / 40.0f - 0.1f, seed & 0xFFFFFFu);
    }
    // A numeric last stop keeps WalkedGradientColour's search inside the list.
    noisy.emplace_back(0.9f, 0x123456);
    lists.push_back(noisy);
    for (std::size_t l = 0; l < lists.size(); ++l) {
        SCOPED_TRACE(l);
        ColorGradientSource source = StopsOf(lists[l]);
        for (const float t : GradientProbes(lists[l])) {
            const auto colour = source.ColorAt(t);
            ASSERT_TRUE(colour.has_value());
            EXPECT_EQ(*colour, WalkedGradientColour(lists[l], t)) << "at " << t;
        }
    }
}

// The reference walk cannot take a NaN last stop, so the values are worked by hand. 0.1 is halfway
// from red to green, each byte going 255 to 0 and 0 to 255, giving 127 and so 0x007F7F. 0.5 lies
// past 0.2 and takes green. With both stops NaN, the first colour comes back.
TEST(ColorGradientSource, ALastStopWithoutAPlaceGivesTheStopBeforeItInsteadOfReadingPastTheList)
{
    const COLORREF red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
    struct Case {
        std::vector<GradientStop> stops;
        float t;
        COLORREF expected;
    };
    const Case cases[] = {
        {{{0.0f, red}, {0.2f, green}, {std::nanf(""), blue}}, 0.5f, green},
        {{{0.0f, red}, {0.2f, green}, {std::nanf(""), blue}}, 0.1f, 0x007F7F},
        {{{std::nanf(""), red}, {std::nanf(""), blue}}, 0.5f, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto colour = StopsOf(c.stops).ColorAt(c.t);
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(*colour, c.expected);
    }
}

TEST(ColorGradientSource, ChangedStopsAreSeenAtTheNextColour)
{
    DS_SafePtr<ColorGradientSource> holder(new ColorGradientSource(StopsOf({{0.0f, 0x000000}, {0.5f, 0x0000FF}, {1.0f, 0xFF0000}})));
    ColorGradientSource& source = *holder;
    // 0.75 sits halfway between 0x0000FF at 0.5 and 0xFF0000 at 1.0, giving 0x7F007F.
    EXPECT_EQ(*source.ColorAt(0.75f), 0x7F007Fu);
    // Each change keeps three stops, so the list may keep its storage.
    const Bytes read = Cat({Le32(1), Le32(1), Le32(0), Le32(1), Le32(3), LeF(0.0f), Le32(0xFFFFFF), LeF(0.1f),
                            Le32(0x00FF00), LeF(1.0f), Le32(0x000000)});
    struct Step {
        const char* change;
        std::function<void()> apply;
    };
    // Three ways the stops change: a full Set, a direct edit of one position followed by
    // StopsChanged, and a stored record read into the same holder.
    const Step steps[] = {
        {"set", [&] { source.stops.Set({-1, {{0.0f, 0x000000}, {0.9f, 0x0000FF}, {1.0f, 0xFF0000}}}, nullptr); }},
        {"edited in place and marked", [&] {
             source.stops.value.second[1].first = 0.25f;
             source.StopsChanged();
         }},
        {"read again", [&] {
             ArchiveReader reader(read.data(), read.size());
             ReadColorGradientSource(reader.Archive(), holder);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // The read must refill the existing object rather than swap the holder's pointee, or the
        // source reference would no longer be the one held.
        ASSERT_EQ(holder.Get(), &source);
        ASSERT_EQ(source.stops.value.second.size(), 3u);
        // Every probe is checked against the reference walk over the current stops, so each change
        // must show up in the very next ColorAt.
        for (const float t : {0.2f, 0.6f, 0.75f, 0.95f})
            EXPECT_EQ(*source.ColorAt(t), WalkedGradientColour(source.stops.value.second, t)) << "at " << t;
    }
}

TEST(ColourEffects, SetTheColourVectorOrLeaveIt)
{
    // At the default settings, a new particle gets white (1, 1, 1) in place of the colour it had.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_ColorD> byLife;
    auto p = NewParticle();
    p->vectors[kVectorColour] = D3DXVECTOR3(0.1f, 0.2f, 0.3f);
    RunAt(byLife, *p);
    ExpectVectorNear(p->vectors[kVectorColour], D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    // An empty list leaves the colour.
    byLife.source->colours.value.second.clear();
    p->vectors[kVectorColour] = D3DXVECTOR3(0.1f, 0.2f, 0.3f);
    RunAt(byLife, *p);
    ExpectVectorNear(p->vectors[kVectorColour], D3DXVECTOR3(0.1f, 0.2f, 0.3f));

    // The gradient is sampled at the parent's position; without a parent nothing happens.
    RegisterEngine();
    ZQI_PtclSysEffect<ZQI_PtclSysEff_ColorGradient> byPlace;
    // The gradient runs from red at 0 to blue at 1. The linear gradient below ends at x 100 with
    // values 0 to 100, so a parent at x 0 samples red and one at x 100 samples blue.
    byPlace.source->stops.value.second = {{0.0f, 0x0000FF}, {1.0f, 0xFF0000}};
    auto* linear = dynamic_cast<ZQI_VGradient_Linear*>(byPlace.gradient.value.Get());
    ASSERT_NE(linear, nullptr);
    linear->end.value = D3DXVECTOR3(100.0f, 0.0f, 0.0f);
    linear->startValue.Set(0, nullptr);
    linear->endValue.Set(100, nullptr);
    struct Case {
        float parentX;
        D3DXVECTOR3 colour;
    };
    // Red shows up as (0, 0, 1) and blue as (1, 0, 0): the low byte of the COLORREF lands in the
    // vector's z.
    for (const Case c : {Case{0.0f, {0.0f, 0.0f, 1.0f}}, Case{100.0f, {1.0f, 0.0f, 0.0f}}}) {
        auto parent = NewParticle(D3DXVECTOR3(c.parentX, 0.0f, 0.0f));
        auto child = NewChild(parent, 0);
        RunAt(byPlace, *child);
        ExpectVectorNear(child->vectors[kVectorColour], c.colour, 1e-3f);
    }
    // A particle with no parent keeps its colour.
    auto orphan = NewParticle();
    orphan->vectors[kVectorColour] = D3DXVECTOR3(0.1f, 0.2f, 0.3f);
    RunAt(byPlace, *orphan);
    ExpectVectorNear(orphan->vectors[kVectorColour], D3DXVECTOR3(0.1f, 0.2f, 0.3f));
}

TEST(Multiplicators, WeightsAndFactors)
{
    struct Case {
        int32_t mode, index;
        float wx, wy;
        D3DXVECTOR3 scale;   // vector 6 from (2, 3, 4)
        float size;          // channel 1 from 0.5
    };
    // A factor of 2 (value 200, jitter 0).
    const Case cases[] = {
        {0, kChannelSize, 0.0f, 0.0f, {2.0f, 3.0f, 4.0f}, 1.0f},
        {1, kVectorScale, 1.0f, 0.0f, {4.0f, 3.0f, 4.0f}, 0.5f},
        {1, kVectorScale, 0.0f, 0.0f, {2.0f, 3.0f, 4.0f}, 0.5f},
        {1, kVectorScale, 0.5f, 1.0f, {3.0f, 6.0f, 4.0f}, 0.5f},
        // Indexes outside the record, and unknown modes, do nothing.
        {0, 12, 1.0f, 1.0f, {2.0f, 3.0f, 4.0f}, 0.5f},
        {0, -1, 1.0f, 1.0f, {2.0f, 3.0f, 4.0f}, 0.5f},
        {1, 8, 1.0f, 1.0f, {2.0f, 3.0f, 4.0f}, 0.5f},
        {1, -3, 1.0f, 1.0f, {2.0f, 3.0f, 4.0f}, 0.5f},
        {2, kChannelSize, 1.0f, 1.0f, {2.0f, 3.0f, 4.0f}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.index);
        ZQI_PtclSysEffect<ZQI_PtclSysEff_VariatorMF> effect;
        effect.factor->Set(200, nullptr);
        effect.mode = c.mode;
        effect.index = c.index;
        effect.weightX = c.wx;
        effect.weightY = c.wy;
        auto p = NewParticle();
        p->vectors[kVectorScale] = D3DXVECTOR3(2.0f, 3.0f, 4.0f);
        p->channels[kChannelSize] = 0.5f;
        RunAt(effect, *p);
        ExpectVectorNear(p->vectors[kVectorScale], c.scale);
        EXPECT_FLOAT_EQ(p->channels[kChannelSize], c.size);
    }
}

TEST(Multiplicators, FactorSources)
{
    ZQI_PtclSysEffect<ZQI_PtclSysEff_VariatorMF> variator;
    const Particle p;
    // At the default settings the factor is 1.
    EXPECT_FLOAT_EQ(variator.FactorAt(0.0f, 0.0f, p), 1.0f);
    variator.factor->Set(200, nullptr);
    variator.factor->jitter.Set(50, nullptr);
    for (float r : {0.0f, 0.5f, 1.0f}) {
        variator.random = r;
        // With jitter j percent and random r, the factor is value * ((1 - j/100) * (1 - r) + r).
        // At jitter 50, r of 0, 0.5 and 1 give 1, 1.5 and 2.
        EXPECT_FLOAT_EQ(variator.FactorAt(0.0f, 0.0f, p), 2.0f * (0.5f * (1.0f - r) + r));
    }
    variator.factor->jitter.Set(100, nullptr);
    variator.random = 0.3f;
    // With jitter 100 only the random fraction remains: 2 * 0.3 = 0.6.
    EXPECT_FLOAT_EQ(variator.FactorAt(0.0f, 0.0f, p), 0.6f);

    // A missing graph or gradient, or a particle without a parent, gives 1.
    RegisterEngine();
    ZQI_PtclSysEffect<ZQI_PtclSysEff_Graph> graph;
    graph.graph.value = DS_SafePtr<ZQI_VGraph>();
    EXPECT_EQ(graph.FactorAt(0.0f, 0.5f, p), 1.0f);
    ZQI_PtclSysEffect<ZQI_PtclSysEff_Gradient> gradient;
    auto* linear = dynamic_cast<ZQI_VGradient_Linear*>(gradient.gradient.value.Get());
    ASSERT_NE(linear, nullptr);
    linear->startValue.Set(30, nullptr);
    linear->endValue.Set(30, nullptr);
    // The standalone particle has no parent, so the gradient is not sampled and the factor falls
    // back to 1.
    EXPECT_EQ(gradient.FactorAt(0.0f, 0.5f, p), 1.0f);
    auto parent = NewParticle(D3DXVECTOR3(50.0f, 50.0f, 0.0f));
    auto child = NewChild(parent, 0);
    // Start and end values are both 30, so any parent position samples 30, which reads as 0.3.
    EXPECT_NEAR(gradient.FactorAt(0.0f, 0.5f, *child), 0.3f, 1e-5f);
    gradient.gradient.value = DS_SafePtr<ZQI_VGradient>();
    // Removing the gradient gives 1 even for a particle with a parent.
    EXPECT_EQ(gradient.FactorAt(0.0f, 0.5f, *child), 1.0f);
}

}  // namespace
