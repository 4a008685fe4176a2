// The stream across a quadrilateral and the vortex's arms and swirl: stored levels, the
// directions and speeds of new particles, and the swirl routine.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "particles/classic/classic_bytes.h"
#include "particles/classic/stream_presets.h"
#include "platform/win32/crt_rand.h"

namespace {

using namespace classicbytes;

// Rate 500 (100 a second), a quad from x 0 (edge c2-c0) to x 100 (edge c3-c1), lifetime 200,
// the speed pair stored twice (the second wins: 30 without jitter), spread 0.
Bytes StreamRecord(std::uint32_t firstSpeed = 30, std::uint32_t firstJitter = 0)
{
    // The record starts with the header and the stored rate of 500, which emits 100 particles a
    // second.
    Bytes b = Cat({Header("DS_StreamPtclSys", 1), Le32(500)});
    // The twelve floats are four corners as x, y, z: c0 (0, 0), c1 (100, 0), c2 (0, 50) and c3
    // (100, 50).
    for (float f : {0.f, 0.f, 0.f, 100.f, 0.f, 0.f, 0.f, 50.f, 0.f, 100.f, 50.f, 0.f}) b = Cat({b, LeF(f)});
    // After the corners come lifetime 200, the first speed pair, then the second pair 30 and 0,
    // then spread 0 and the system level.
    return Cat({b, Le32(200), Le32(firstSpeed), Le32(firstJitter), Le32(30), Le32(0), Le32(0), SystemLevel(5, 11, 14)});
}

Bytes VortexRecord()
{
    return Cat({Header("ZQI_VortexPtclSys", 1), Le32(100), LeF(32.f), LeF(24.f), LeF(0.f), Le32(20), Le32(50), Le32(1),
                Le32(0), Le32(0), Le32(4), Le32(0), Le32(0), Le32(100), SystemLevel(5, 11, 14)});
}

TEST(StreamRecord, LevelsReadTheSecondSpeedPairAndSaveWhatTheyRead)
{
    const Bytes stream = StreamRecord();
    // The plain stream, the same stream under a smoke level, and the vortex. Each must read, save
    // the same bytes up to the description level, and fail at every cut.
    const Bytes records[] = {stream, Cat({Header("DS_PtclSmoke2", 1), Le32(1), Le32(2), Le32(3), stream}),
                             VortexRecord()};
    for (const Bytes& bytes : records) {
        const auto s = ReadDescription<ZQI_ParticleSystemCtrl>(bytes);
        ASSERT_TRUE(s);
        const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
        const Bytes saved = SaveToBytes(*s);
        ASSERT_GE(saved.size(), head.size());
        EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
    // The first pair 10/20 is overwritten by the second pair. The stored 30 reads as a speed of
    // 60, and lifetime 200 reads as 2.0.
    const auto s = ReadDescription<DS_StreamPtclSys>(StreamRecord(10, 20));
    EXPECT_FLOAT_EQ(s->particleSpeed.result, 60.0f);
    EXPECT_FLOAT_EQ(s->particleSpeed.jitter.result, 1.0f);
    EXPECT_FLOAT_EQ(s->lifetime.result, 2.0f);
    const auto v = ReadDescription<ZQI_VortexPtclSys>(VortexRecord());
    EXPECT_EQ(v->arms.value, 4u);
    EXPECT_FLOAT_EQ(v->Lifetime(), 2.5f);
    EXPECT_FLOAT_EQ(v->swirl.result, 0.5f);
}

TEST(StreamEmission, SpreadZeroFliesStraightAcrossAtTheExactSpeedWithSubSteps)
{
    const auto s = ReadDescription<DS_StreamPtclSys>(StreamRecord());
    ASSERT_TRUE(s);
    s->params.flags = 0;  // no gravity or drag on top of the stream's own motion
    // Seeding the CRT generator makes the emission repeatable from run to run.
    crt::srand(7);
    EXPECT_TRUE(s->Emit(0.1f).empty()) << "the stream sub-steps its own";
    ASSERT_EQ(s->particles.size(), 10u);
    float lastAge = -1.0f;
    for (const CtrlParticleHolder& p : s->particles) {
        EXPECT_FLOAT_EQ(p->velocity.x, 60.0f);
        EXPECT_FLOAT_EQ(p->velocity.y, 0.0f);
        // Ten particles in 0.1 s, with the k-th aged k x 0.01. The last one is 9 x 0.01 = 0.09.
        EXPECT_GT(p->Age(), lastAge) << "the k-th is stepped k dt / n";
        lastAge = p->Age();
    }
    EXPECT_NEAR(lastAge, 0.09f, 1e-6f);

    // Start and target edges on top of each other: no direction, no NaN.
    DS_StreamPtclSys flat;
    flat.particleSpeed.Set(10, nullptr);
    flat.Emit(0.1f);
    ASSERT_FALSE(flat.particles.empty());
    EXPECT_EQ(flat.particles.front()->velocity, D3DXVECTOR3(0, 0, 0));
}

TEST(VortexEmission, ArmsSplitTheCircleAndNoArmsCountAsOne)
{
    ZQI_VortexPtclSys v;
    v.radialSpeed.Set(10, nullptr);
    v.arms.Set(4, nullptr);
    crt::srand(11);
    std::set<int> angles;
    for (int i = 0; i < 64; ++i) {
        CtrlParticle p(D3DXVECTOR3(0, 0, 0));
        v.InitParticle(p);
        // y is negated because screen y grows downward. Adding 360 before the modulo maps -90 to
        // 270.
        const float degrees = std::atan2(-p.velocity.y, p.velocity.x) * 180.0f / 3.1415927f;
        angles.insert(int(std::lround(degrees + 360.0f)) % 360);
    }
    EXPECT_EQ(angles, (std::set<int>{0, 90, 180, 270}));

    v.arms.Set(0, nullptr);
    CtrlParticle one(D3DXVECTOR3(0, 0, 0));
    v.InitParticle(one);
    // With no arms the stored speed 10 still flies at 20 along x, the same as a single arm at
    // angle 0.
    EXPECT_NEAR(one.velocity.x, 20.0f, 1e-4f);

    v.rotation.Set(90, nullptr);  // 180 degrees per second
    v.rotationDirection.Set(1, nullptr);
    // Rotation 90 turns 180 degrees a second, so half a second of emission turns new particles by
    // 90 degrees.
    v.Emit(0.5f);
    CtrlParticle turned(D3DXVECTOR3(0, 0, 0));
    v.InitParticle(turned);
    EXPECT_NEAR(turned.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(turned.velocity.y, -20.0f, 1e-4f) << "90 degrees of turn, up the screen";

    v.radialSpeed.Set(0, nullptr);
    EXPECT_EQ(v.Lifetime(), 0.0f);
}

TEST(VortexEmission, TheSwirlTurnsAcrossTheRadiusAndLeavesTheCentreAlone)
{
    ZQI_VortexPtclSys v;
    v.emitter.point.Assign(D3DXVECTOR3(10, 10, 0));
    v.radialSpeed.Set(5, nullptr);  // 10
    IPR_VortexVel swirl(v);
    CtrlParticle p(D3DXVECTOR3(20, 10, 0));
    // The particle sits at d = (10, 0) from the centre (10, 10). With swirl 0 the speed 5, read as
    // 10, points straight out.
    swirl.Step(0.1f, p);
    EXPECT_EQ(p.velocity, D3DXVECTOR3(10, 0, 0)) << "swirl 0: straight out";
    v.swirl.Set(100, nullptr);  // k = 1
    swirl.Step(0.1f, p);
    EXPECT_FLOAT_EQ(p.velocity.y, 10.0f) << "- k (d.y, -d.x) at d = (10, 0)";
    v.swirlDirection.Set(1, nullptr);
    swirl.Step(0.1f, p);
    EXPECT_FLOAT_EQ(p.velocity.y, -10.0f);
    CtrlParticle centre(D3DXVECTOR3(10, 10, 0));
    centre.velocity = D3DXVECTOR3(3, 4, 0);
    // A particle at the centre has no direction out. Step returns true and leaves its velocity
    // untouched.
    EXPECT_TRUE(swirl.Step(0.1f, centre));
    EXPECT_EQ(centre.velocity, D3DXVECTOR3(3, 4, 0));
}

}  // namespace
