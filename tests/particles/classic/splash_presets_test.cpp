// The area-emitting presets: every stored level and version, the old phase times turned into
// a lifetime and fades without wrapping, the fog's scales and pre-roll, and the velocities.
#include <gtest/gtest.h>

#include "particles/classic/classic_bytes.h"
#include "particles/classic/splash_presets.h"
#include "platform/win32/crt_rand.h"

namespace {

using namespace classicbytes;

// A 40 x 20 rectangle at (10, 10), a sector at (30, 40) radius 5 angle 45 spread 10.
Bytes AreaHead()
{
    Bytes b;
    // Four corners as x, y, z little-endian floats: (10, 10), (10, 30), (50, 10), (50, 30).
    for (float f : {10.f, 10.f, 0.f, 10.f, 30.f, 0.f, 50.f, 10.f, 0.f, 50.f, 30.f, 0.f}) b = Cat({b, LeF(f)});
    return Cat({b, LeF(30.f), LeF(40.f), LeF(0.f), Le32(5), Le32(45), Le32(10)});
}

Bytes PhaseTimes(std::uint32_t t1, std::uint32_t t2, std::uint32_t t3, std::int32_t flag)
{
    // The leading 12 is read back as the size jitter; the flag picks which envelope the times
    // shape, 0 the alpha and 1 the size.
    return Cat({Le32(12), Le32(99), Le32(t1), Le32(t2), Le32(t3), Le32(std::uint32_t(flag))});
}

// Shape 1, 60 particles; version 2: lifetime 150, velocity angle 90 spread 20, speed 80.
Bytes SplashRecord(std::uint32_t v, const Bytes& times = PhaseTimes(100, 200, 100, 0))
{
    const Bytes head = Cat({Header("ZQI_SplashPtclSys", v), AreaHead(), Le32(1), Le32(60)});
    // Version 1 carries the three phase times; version 2 carries lifetime, velocity angle, spread
    // and speed instead.
    if (v == 1) return Cat({head, times, SystemLevel(4)});
    return Cat({head, Le32(150), Le32(90), Le32(20), Le32(80), SystemLevel(5, 11, 14)});
}

Bytes SprayRecord(std::uint32_t v)
{
    // From version 2 on, the spray is its rate followed by a whole version 2 splash record.
    if (v >= 2) return Cat({Header("ZQI_SprayPtclSys", v), Le32(50), SplashRecord(2)});
    Bytes rect;
    for (float f : {10.f, 10.f, 0.f, 10.f, 30.f, 0.f, 50.f, 10.f, 0.f, 50.f, 30.f, 0.f}) rect = Cat({rect, LeF(f)});
    return Cat({Header("ZQI_SprayPtclSys", 1), Le32(50), rect, PhaseTimes(100, 200, 100, 1), SystemLevel(4)});
}

TEST(SplashRecord, OldPhaseTimesBecomeTheLifetimeAndOneEnvelopesFades)
{
    const auto s = ReadDescription<ZQI_SplashPtclSys>(SplashRecord(1));
    ASSERT_TRUE(s);
    // 100 + 200 + 100 = 400 hundredths gives 4 s; the fade in ends at 100 / 400 = 25 % and the
    // fade out starts at 300 / 400 = 75 %.
    EXPECT_FLOAT_EQ(s->lifetime.result, 4.0f);
    EXPECT_EQ(s->params.alphaEnvelope.fadeInEnd.value, 25u);
    EXPECT_EQ(s->params.alphaEnvelope.fadeOutStart.value, 75u);
    EXPECT_EQ(s->params.sizeEnvelope.fadeInEnd.value, 0u);
    EXPECT_EQ(s->params.sizeEnvelope.fadeOutStart.value, 100u);
    EXPECT_EQ(s->params.sizeJitter.value, 12u);
    // Version 1 stores no velocity, so the spread is the full circle and the speed 0.
    EXPECT_EQ(s->velocityDirection.spread.value, 360u);
    EXPECT_EQ(s->particleSpeed.value, 0u);
    EXPECT_EQ(s->count.value, 60u);
    EXPECT_EQ(s->sector.radius, 5u);

    const auto spray = ReadDescription<ZQI_SprayPtclSys>(SprayRecord(1));
    ASSERT_TRUE(spray);
    EXPECT_EQ(spray->counter.rate.value, 50u);
    EXPECT_EQ(spray->params.sizeEnvelope.fadeInEnd.value, 25u) << "the flag fades the size";
    EXPECT_EQ(spray->params.alphaEnvelope.fadeOutStart.value, 100u);
}

TEST(SplashRecord, PhaseTimesAddUpWithoutWrappingAndASumOfZeroKeepsTheEnvelopes)
{
    const auto big = ReadDescription<ZQI_SplashPtclSys>(
        SplashRecord(1, PhaseTimes(4294967295u, 4294967295u, 4294967295u, 0)));
    ASSERT_TRUE(big);
    // Three times 4294967295 would wrap; the lifetime holds at 4294967295 instead, and each equal
    // third gives 33 % and 66 %, rounded down.
    EXPECT_EQ(big->lifetime.value, 4294967295u);
    EXPECT_EQ(big->params.alphaEnvelope.fadeInEnd.value, 33u);
    EXPECT_EQ(big->params.alphaEnvelope.fadeOutStart.value, 66u);

    const ZQI_SplashPtclSys fresh;
    const auto zero = ReadDescription<ZQI_SplashPtclSys>(SplashRecord(1, PhaseTimes(0, 0, 0, 0)));
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->lifetime.value, 0u);
    // A sum of zero gives lifetime 0 and leaves the default envelopes, with no division by it.
    EXPECT_EQ(zero->params.alphaEnvelope.fadeInEnd.value, fresh.params.alphaEnvelope.fadeInEnd.value);
    EXPECT_EQ(zero->params.alphaEnvelope.fadeOutStart.value, fresh.params.alphaEnvelope.fadeOutStart.value);
}

TEST(SplashRecord, EveryLevelSavesWhatItReadAndEveryCutFails)
{
    RegisterClassic();
    const Bytes spray = SprayRecord(2);
    const Bytes records[] = {
        SplashRecord(2),
        spray,
        Cat({Header("DS_PtclFog", 1), Le32(3), spray}),
        Cat({Header("DS_BokehLights", 1), Le32(4), spray}),
        Cat({Header("DS_PtclSmoke3", 1), Le32(5), spray}),
        Cat({Header("DS_Shimmer", 1), spray}),
    };
    for (const Bytes& bytes : records) {
        const auto s = ReadDescription<ZQI_SplashPtclSys>(bytes);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->velocityDirection.value, 90u);
        // Every wrapper reads the inner version 2 splash: angle 90 and lifetime 150 hundredths,
        // 1.5 s.
        EXPECT_FLOAT_EQ(s->lifetime.result, 1.5f);
        const Bytes saved = SaveToBytes(*s);
        // The trailing description level is left out, so only the bytes before it must come back
        // unchanged; the saved record may be longer.
        const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
        ASSERT_GE(saved.size(), head.size());
        EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
    }
    const auto readItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    // Each record, and the version 1 splash and spray, must fail to read when cut short at any
    // length.
    for (const Bytes& bytes : records) ExpectEveryCutFails(bytes, readItem);
    ExpectEveryCutFails(SplashRecord(1), readItem);
    ExpectEveryCutFails(SprayRecord(1), readItem);
}

TEST(SplashEmission, TheFogPreRollsEightSecondsWithItsOwnScales)
{
    EXPECT_EQ(RestartSteps<DS_PtclFog>(), 81) << "0.1 s steps summed in single precision";
    DS_PtclFog fog;
    EXPECT_FLOAT_EQ(fog.params.spinSpeed.scale, 0.0005f);
    // The fog scales its spin, speed and rate by its own factors.
    EXPECT_FLOAT_EQ(fog.particleSpeed.scale, 0.01f);
    EXPECT_FLOAT_EQ(fog.counter.rate.scale, 0.01f);
    ZQI_SplashPtclSys splash;
    splash.count.Set(10, nullptr);
    splash.Emit(0.1f);
    splash.Restart();
    // Restart clears what Emit produced and, unlike the fog, runs no steps.
    EXPECT_TRUE(splash.particles.empty()) << "a splash restarts without pre-roll";
}

TEST(SplashEmission, VelocitiesStayWithinTheSpreadAndALifetimeOfZeroTakesTheFirstColour)
{
    ZQI_SplashPtclSys splash;
    splash.count.Set(200, nullptr);
    splash.velocityDirection.Set(90, nullptr);
    splash.velocityDirection.spread.Set(20, nullptr);
    splash.particleSpeed.Set(50, nullptr);
    splash.params.colour.mode.Set(1, nullptr);
    splash.params.colour.colours.Assign({0x00112233u, 0x00FFFFFFu});
    // A fixed seed makes the 200 random directions the same on every run.
    crt::srand(5);
    const CtrlParticleList born = splash.Emit(0.1f);
    ASSERT_EQ(born.size(), 200u);
    const float lo = std::cos(20.0f * 3.1415927f / 180.0f);
    for (const CtrlParticleHolder& p : born) {
        const D3DXVECTOR3 v = p->velocity;
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 50.0f, 1e-3f);
        // Screen y grows downwards, so -v.y / 50 is the cosine from straight up, and it must be at
        // least cos 20 degrees.
        EXPECT_GE(-v.y / 50.0f, lo - 1e-5f) << "within 90 +- 20 degrees, up the screen";
        // With lifetime 0 the blend sits at t = 0 at birth and takes the first colour.
        EXPECT_EQ(p->colour, 0x00112233u) << "lifetime 0: t = 0 at birth";
    }
}

}  // namespace
