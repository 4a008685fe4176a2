/*
 * Checks the oscillator, spin, orientation and line transforms by applying each to a bare Particle
 * and reading back its channels, rotation matrix or position. Each Apply call takes the elapsed
 * seconds and the particle. Most transforms hold their settings through pointers to a block or to
 * local variables, so a test can change those values between calls and the same transform sees the
 * new ones. Blocks are filled with raw integers through Set or value, and the readers turn these
 * into the floats the transforms use.
 */
#include "particles/engine/transforms/oscillator_transforms.h"

#include <cmath>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/transforms/line_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(OscillationBlock, DefaultsAndReadersOfItsValues)
{
    OscillationBlock block;
    EXPECT_EQ(block.Mode(), 0);
    EXPECT_FLOAT_EQ(block.Frequency(), 5.0f);
    EXPECT_FLOAT_EQ(block.Amplitude(), 0.5f);
    // The raw integers 50 and 100 read back as 5.0 and 0.5, so the float readers scale the stored
    // frequency and amplitude.
    EXPECT_EQ(block.frequency.value, 50u);
    EXPECT_EQ(block.amplitude.value, 100u);
}

TEST(OscillatorTransforms, HarmonicScalesAFactorChannelOrAddsToAnOffset)
{
    OscillationBlock block;  // frequency 5, amplitude 0.5
    struct Case {
        int channel;
        float base;
        unsigned amplitude;
        float phase;
        float before;
        float after;
    };
    const float quarter = 3.1415927f / 2.0f;
    // For the factor channel kChannelSize the result is before × ((cos phase − 1) × A + base). At
    // phase π/2 that is 2 × ((0 − 1) × 0.5 + 1) = 1. For the offset channel A cos phase is added
    // instead, so 3 + 0.5 × 1 = 3.5.
    const Case cases[] = {
        {kChannelSize, 1.0f, 100, 0.0f, 2.0f, 2.0f},                 // cos 0 = 1: unchanged
        {kChannelSize, 1.0f, 100, quarter, 2.0f, 1.0f},              // (0 - 1) x 0.5 + 1
        {kChannelSize, 1.0f, 100, 3.1415927f, 2.0f, 0.0f},           // (-1 - 1) x 0.5 + 1
        {kChannelOffsetAlong, 0.0f, 100, 0.0f, 3.0f, 3.5f},          // + A cos
        {kChannelSize, 1.0f, 0, 3.1415927f, 2.0f, 2.0f},             // amplitude 0: unchanged
        {kChannelOffsetAlong, 0.0f, 0, 0.0f, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        block.amplitude.Set(c.amplitude, nullptr);
        Particle p;
        p.channels[c.channel] = c.before;
        // Zero seconds adds no frequency term, so only the case's phase drives the cosine.
        PtclTr_Harmonic(c.channel, &block, c.base, c.phase).Apply(0.0f, p);
        EXPECT_NEAR(p.channels[c.channel], c.after, 1e-5f) << c.phase;
    }

    // The noise part leaves the channel unchanged at amplitude 0 as well.
    block.amplitude.Set(0, nullptr);
    Particle p;
    p.channels[kChannelAlpha] = 0.7f;
    PtclTr_Perlin(1.0f, kChannelAlpha, &block).Apply(0.3f, p);
    EXPECT_FLOAT_EQ(p.channels[kChannelAlpha], 0.7f);
}

TEST(OscillatorTransforms, TheBlocksModeSelectsThePart)
{
    OscillationBlock block;
    // Fixes the C runtime's random sequence so the oscillator's own draws, such as its phase,
    // repeat from run to run.
    crt::srand(3);
    PtclTr_Oscilator oscillator(kChannelOffsetAlong, &block, 0.0f);
    // Neither mode 0 nor an out-of-range mode such as 7 changes the channel.
    for (int mode : {0, 7}) {
        block.mode.value = mode;
        Particle p;
        oscillator.Apply(0.1f, p);
        EXPECT_EQ(p.channels[kChannelOffsetAlong], 0.0f) << mode;
    }
    block.mode.value = 1;
    Particle p;
    const float phase = oscillator.harmonic.phase;
    oscillator.Apply(0.1f, p);
    // After 0.1 s at frequency 5 the phase has moved by 0.5 radian, and the result is scaled by
    // amplitude 0.5.
    EXPECT_NEAR(p.channels[kChannelOffsetAlong], 0.5f * std::cos(phase + 0.5f), 1e-5f);
    block.mode.value = 2;
    Particle q;
    oscillator.Apply(0.1f, q);
    EXPECT_NE(q.channels[kChannelOffsetAlong], 0.0f);
    // The noise part's time moved by seconds × frequency: 0.1 × 5 = 0.5.
    EXPECT_FLOAT_EQ(oscillator.noise.time, 0.5f);
}

TEST(SpinTransforms, StartAngleSpinAndAlignment)
{
    SpinParams spin;
    spin.angle.Set(30, nullptr);         // start 30 degrees
    spin.angle.jitter.Set(20, nullptr);  // spread 20 degrees
    const float radians = 0.017453292f;
    struct Case {
        int mode;
        int direction;
        float seconds;
        float angle;  // of the x axis after the rotation, in radians
    };
    // Start seed 0.5: the start angle is 40 degrees, turned the canvas way (negative).
    const Case cases[] = {
        {0, 0, 1.0f, -40 * radians},
        {2, 0, 1.0f, -40 * radians + 2.5f},
        {2, 1, 1.0f, -40 * radians - 2.5f},
        {2, 5, 1.0f, -40 * radians - 2.5f},  // the particle's own sign (-1)
    };
    for (const Case& c : cases) {
        spin.mode.value = c.mode;
        spin.direction.value = c.direction;
        Particle p;
        // Passes start seed 0.5 and sign −1, the particle's own turn direction, which direction 5
        // picks up.
        PtclTr_StandardSpin t(&spin, 0.5f, 1.0f, -1);
        t.Apply(c.seconds, p);
        // atan2 of the first row gives the angle of the rotated x axis, and remainder wraps the
        // expected angle into (−π, π] so the two can be compared.
        EXPECT_NEAR(std::atan2(p.rotation._12, p.rotation._11), std::remainder(c.angle, 6.2831853f), 1e-4f) << c.mode << "/" << c.direction;
    }
    // Mode 1 turns the x axis onto the direction of motion after the start angle.
    spin.mode.value = 1;
    spin.angle.Set(0, nullptr);
    spin.angle.jitter.Set(0, nullptr);
    Particle p;
    p.Direction() = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    PtclTr_StandardSpin(&spin, 0.0f, 0.0f, 1).Apply(0.0f, p);
    EXPECT_NEAR(p.rotation._11, 0.0f, 1e-6f);
    // A start angle of 0 with the direction (0, 1, 0) gives cos 90° = 0 and sin 90° = 1 in the
    // first row.
    EXPECT_NEAR(p.rotation._12, 1.0f, 1e-6f);
}

TEST(SpinTransforms, OrientationAccumulatesWhileSwitchedOn)
{
    int32_t on = 1, mode = 1;
    const float speed = 2.0f, base = 0.5f;
    PtclTr_Orientation t(OrientationRef{&on, &mode, &speed, &base});
    Particle p;
    t.Apply(1.0f, p);
    t.Apply(1.0f, p);
    // Two 1 s calls at speed 2 give −2 each, so the angle is −4. The matrix then shows −4 − base
    // 0.5 = −4.5.
    EXPECT_FLOAT_EQ(t.angle, -4.0f);
    EXPECT_NEAR(std::atan2(p.rotation._12, p.rotation._11), std::remainder(-4.5f, 6.2831855f), 1e-5f);
    on = 0;
    t.Apply(1.0f, p);
    // Switching the transform off resets the accumulated angle instead of holding it.
    EXPECT_EQ(t.angle, 0.0f);
}

TEST(LineTransforms, FractalPointSitsBetweenItsNeighboursDisplacedAcross)
{
    DS_SafePtr<Particle> a = NewParticle(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    DS_SafePtr<Particle> b = NewParticle(D3DXVECTOR3(2.0f, 0.0f, 0.0f));
    float step = 0.0f, displacement = 0.2f;
    const FractalCurveRef curve{&step, &displacement};
    Particle m;
    PtclTr_FractalPnt t(&curve, a, b, 0.5f, -1.0f, 1.0f);
    t.Apply(0.0f, m);
    // c = smootherstep(0.5) x 2 - 1 = 0.
    ExpectVectorNear(m.Position(), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    // At phase 1 the curve factor is 1, so the point is moved across the a→b line (+y) by segment
    // length 2 × 0.75 × displacement 0.2 = 0.3.
    PtclTr_FractalPnt u(&curve, a, b, 1.0f, 0.0f, 0.75f);
    u.Apply(0.0f, m);
    ExpectVectorNear(m.Position(), D3DXVECTOR3(1.0f, 2.0f * 0.75f * 0.2f, 0.0f));

    // A step above 1 wraps the phase instead of letting it grow without bound.
    step = 7.25f;
    for (int i = 0; i < 10; ++i) {
        u.Apply(0.0f, m);
        EXPECT_GE(u.phase, 0.0f);
        EXPECT_LE(u.phase, 1.0f);
    }
}

TEST(LineTransforms, PerlinOctaveWrapsTheKnotIndex)
{
    JitterGraphBlock amplitude;
    amplitude.pair.value.Set(1, nullptr);
    int32_t scale = 1;
    float offset = 0.0f, knotStep = 0.0f;
    const PerlinCurveRef curve{&amplitude, &scale, &offset, &knotStep};
    // Four knots, so x is scaled by 4 to find the knot pair. Amplitude 1 and scale 1 make the
    // added value equal the blended knot value.
    PtclTr_PerlinOctave octave(&curve, 4, 1.0f, 4);
    // Knot values 1 to 4 make each blend readable in the expected sums.
    for (int i = 0; i < 4; ++i) octave.knots[i].current = static_cast<float>(i + 1);
    struct Case {
        float x, added;
    };
    // t = x x 4: 3.5 blends knot 3 (4) and knot 0 (1) at smoothstep(0.5); 0.25 blends knots 0
    // and 1 at smoothstep(0.25) = 0.15625; 2 is knot 2 alone.
    for (const Case& c : {Case{0.875f, 2.5f}, Case{0.0625f, 1.15625f}, Case{0.5f, 3.0f}}) {
        Particle p;
        p.Position().x = c.x;
        octave.Apply(0.0f, p);
        EXPECT_NEAR(p.channels[kChannelOffsetAlong], c.added, 1e-5f) << c.x;
    }
    // Knots advance by the step once per call and stay bounded for steps above 1.
    knotStep = 3.5f;
    for (int i = 0; i < 5; ++i) octave.AdvanceKnots();
    for (const PerlinKnot& k : octave.knots) {
        EXPECT_LE(k.phase, 1.0f);
        // All current values lie in [−1, 1] after the advances, so none of the values 1 to 4
        // written above is left.
        EXPECT_GE(k.current, -1.0f);
        EXPECT_LE(k.current, 1.0f);
    }
}

TEST(LineTransforms, PerlinCurveMakesOctavesOfGrowingKnotCounts)
{
    const PerlinCurveRef curve;
    struct Case {
        uint32_t octaves, density;
        std::vector<size_t> knots;
    };
    // Octave k gets density × (2^k + 1) knots: density 1 gives 2, 3, 5, 9 and density 3 gives 6,
    // 9. Density 0 gives no octaves.
    const Case cases[] = {
        {4, 1, {2, 3, 5, 9}},
        {2, 3, {6, 9}},
        {3, 0, {}},
        {40, 1, {2, 3, 5, 9, 17, 33, 65, 129, 257, 513, 1025, 2049, 4097, 8193, 16385, 32769, 65537}},
    };
    for (const Case& c : cases) {
        PtclTr_PerlinCurve t(&curve, c.octaves, c.density);
        std::vector<size_t> knots;
        for (auto& o : t.octaves) knots.push_back(static_cast<PtclTr_PerlinOctave*>(o.Get())->knots.size());
        // The last octave past the per-call cap is not made.
        std::vector<size_t> expected = c.knots;
        while (!expected.empty() && expected.back() > 65536) expected.pop_back();
        EXPECT_EQ(knots, expected) << c.octaves;
    }
}

TEST(LineTransforms, LineAttributesFromTheirGraphs)
{
    JitterGraphBlock blocks[4];
    LineGeomBlocks geom;
    for (int k = 0; k < 4; ++k) {
        blocks[k].pair.value.Set(static_cast<unsigned>(k + 2), nullptr);
        geom.attributes[k] = &blocks[k];
    }
    Particle p;
    PtclTr_LineGeom(&geom).Apply(0.0f, p);
    EXPECT_EQ(p.line[0], 2.0f);
    // Attribute k reads its graph's value k + 2 into line[k], so line[0] is 2 and line[3] is 5.
    EXPECT_EQ(p.line[3], 5.0f);
}

}  // namespace
