// The trail emitter: its stored versions, and trails born around each host particle that
// are drawn to the host's centre or thrown out.
#include <gtest/gtest.h>

#include "particles/classic/classic_bytes.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/particle_tracer.h"

namespace {

using namespace classicbytes;

TEST(TracerRecord, EveryVersionReadsAndOlderOnesConvert)
{
    for (std::int32_t v = 1; v <= 4; ++v) {
        SCOPED_TRACE(v);
        ZQI_ParticleTracer t;
        EXPECT_EQ(ReadFrom(TracerRecord(v), [&](DS_IOF_Archive& ar) { t.Read(ar); }), 0u);
        EXPECT_FLOAT_EQ(t.counter.rate.result, 10.0f);
        EXPECT_FLOAT_EQ(t.lifetime.result, 1.5f);
        EXPECT_FLOAT_EQ(t.spread.result, 0.4f);
        EXPECT_FLOAT_EQ(t.pull.result, -0.5f);
        EXPECT_EQ(t.params.particleSize.value, v < 2 ? 12u : 40u);
        EXPECT_EQ(t.params.presetName.value, v > 1 ? u"trail" : u"");
        // Stored before version 4 as physics; the version-11 block here has it too.
        EXPECT_TRUE(t.params.flags & ClassicParticleSettings::kFlagPhysics);
        EXPECT_EQ(t.params.alphaEnvelope.fadeInEnd.value, v < 3 ? 10u : 5u);
        EXPECT_EQ(t.params.sizeEnvelope.fadeOutStart.value, v < 3 ? 0u : 80u);
        ExpectEveryCutFails(TracerRecord(v), [](DS_IOF_Archive& ar) {
            ZQI_ParticleTracer cut;
            cut.Read(ar);
        });
    }
    ZQI_ParticleTracer t;
    ReadFrom(TracerRecord(4, 14), [&](DS_IOF_Archive& ar) { t.Read(ar); });
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { t.Save(ar); }), TracerRecord(4, 14));
}

CtrlParticleList Hosts(int n)
{
    CtrlParticleList hosts;
    for (int i = 0; i < n; ++i) {
        hosts.emplace_back(new CtrlParticle(D3DXVECTOR3(100.0f * float(i), 0, 0)));
        hosts.back()->Update(0);
    }
    return hosts;
}

TEST(Tracer, TrailsAreBornAroundEveryHostAndPulledToItsCentre)
{
    ZQI_ParticleTracer t;
    t.lifetime.Set(100, nullptr);  // 1 s
    t.spread.Set(100, nullptr);
    t.pull.Set(0, nullptr);        // -1: reaches the host's centre at the end of its life
    t.counter.rate.Set(50, nullptr);  // 10 a second per host
    CtrlParticleList hosts = Hosts(2);
    t.Update(hosts, 20.0f, 0.1f);
    // The counter is asked once per host and carries its remainder from one to the next.
    ASSERT_EQ(t.particles.size(), 2u);
    const CtrlParticleHolder first = t.particles.front();
    const D3DXVECTOR3 target = hosts.front()->DrawnCentre();
    EXPECT_EQ(first->floats[CtrlParticle::kAlpha], 0.0f);
    const D3DXVECTOR3 end = first->position + first->velocity * 0.9f;  // its 0.1 s first step is done
    EXPECT_NEAR(end.x, target.x, 1e-3f);
    EXPECT_NEAR(end.y, target.y, 1e-3f);

    // Lifetime 0 switches the trail off but its particles still step and end.
    t.lifetime.Set(0, nullptr);
    for (int i = 0; i < 30 && !t.particles.empty(); ++i) t.Update(hosts, 20.0f, 0.1f);
    EXPECT_TRUE(t.particles.empty());
}

TEST(Tracer, APositivePullThrowsTrailsOutward)
{
    ZQI_ParticleTracer t;
    t.lifetime.Set(50, nullptr);
    t.pull.Set(100, nullptr);  // +1
    CtrlParticle p(D3DXVECTOR3(0, 0, 0));
    t.InitParticle(p, D3DXVECTOR3(0, 0, 0), 10.0f);
    // Up to 10 units over the half-second life.
    EXPECT_LE(D3DXVec3Length(&p.velocity), 20.0001f);
    EXPECT_FLOAT_EQ(p.LifeLength(), 0.5f);
}

}  // namespace
