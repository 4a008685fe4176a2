// Stored levels of smoke, the simple fireworks and the lightning: each read by class name
// carries its values and its bases', saves the same bytes, and read back cut at every byte
// fails cleanly; the old origin level without a spread, and the old lightning whose own
// timing becomes a random time line.
#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "player/player_readers.h"
#include "player/timing/random_time_line.h"
#include "player/timing/smart_timing.h"
#include "sprites/generator_readers.h"
#include "sprites/generators/firework.h"
#include "sprites/generators/generator_fixture.h"
#include "sprites/generators/lightning.h"
#include "sprites/generators/smoke.h"

namespace {

using namespace genfix;

// "DS_ParticleOriginGenerator" of the version: lifetime 50, rate 20, size 64, angle 90,
// spread 10 from version 2, speed 50; the anchor (5, 6, 7) over textured level 3.
Bytes OriginLevel(std::uint32_t v)
{
    Bytes b = Cat({WStr("DS_ParticleOriginGenerator"), Le32(v), Le32(50), Le32(20), Le32(64), Le32(90)});
    if (v >= 2) b = Cat({b, Le32(10)});
    return Cat({b, Le32(50), WStr("DS_StaticGenerator"), Le32(1), F32(5), F32(6), F32(7), TexLevel(3)});
}

// Wind 60 over the origin level of the version.
Bytes SmokeRecord(std::uint32_t originVersion)
{
    return Cat({WStr("DS_Smoke"), Le32(1), Le32(60), OriginLevel(originVersion)});
}

// Count 4, size 8, speed 25, glow 25, straight on to the origin level.
Bytes FireworkRecord(std::uint32_t originVersion)
{
    return Cat({WStr("DS_FireworkSimple"), Le32(1), Le32(4), Le32(8), Le32(25), Le32(25), OriginLevel(originVersion)});
}

// Core 6, detail 5, jaggedness 50, seed 7, branch length 40, angle 50, taper 30, branches 3,
// 2 and 1; version 1 then seven timing values in milliseconds; flicker 20, glow 24, random 0;
// from (10, 20, 0) to (300, 200, 0).
Bytes LightningRecord(std::uint32_t v)
{
    Bytes b = Cat({WStr("DS_LightningGN"), Le32(v), Le32(6), Le32(5), Le32(50), Le32(7), Le32(40), Le32(50), Le32(30),
                   Le32(3), Le32(2), Le32(1)});
    if (v < 2) b = Cat({b, Le32(500), Le32(300), Le32(2000), Le32(1000), Le32(3000), Le32(77), Le32(88)});
    return Cat({b, Le32(20), Le32(24), Le32(0), WStr("DS_StringGenerator"), Le32(1), F32(10), F32(20), F32(0), F32(300),
                F32(200), F32(0), TexLevel(3)});
}

template <class T>
T* ReadByName(const Bytes& bytes, std::unique_ptr<DS_IOF_Item>& item)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
    return dynamic_cast<T*>(item.get());
}

class OriginLightningStoredForms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterGeneratorReaders();
    }
};

void ExpectOriginLevel(const DS_ParticleOriginGenerator& g, std::uint32_t version)
{
    EXPECT_FLOAT_EQ(g.originLifetime.result, 2.0f) << "lifetime in 25ths of a second";
    EXPECT_EQ(g.originRate.value, 20u);
    EXPECT_EQ(g.originSize.value, 64u);
    EXPECT_EQ(g.direction.value, 90u);
    EXPECT_NEAR(g.direction.direction.y, 1.0f, 1e-6f) << "the direction's vectors follow the stored angle";
    EXPECT_EQ(g.direction.spread.value, version >= 2 ? 10u : 0u);
    EXPECT_FLOAT_EQ(g.originSpeed.result, 1.0f);
    EXPECT_EQ(g.position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(g.images.size(), 2u);
    EXPECT_EQ(g.sources.size(), 2u);
    EXPECT_EQ(g.name, u"s");
}

TEST_F(OriginLightningStoredForms, SmokeOfEitherOriginVersion)
{
    for (std::uint32_t v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        const Bytes bytes = SmokeRecord(v);
        std::unique_ptr<DS_IOF_Item> item;
        auto* smoke = ReadByName<DS_Smoke>(bytes, item);
        ASSERT_NE(smoke, nullptr);
        EXPECT_FLOAT_EQ(smoke->wind.result, 20.0f) << "60 x 2 - 100";
        ExpectOriginLevel(*smoke, v);
        if (v == 2) {
            EXPECT_EQ(Saved(*smoke), bytes);
        }
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(OriginLightningStoredForms, FireworksGoStraightToTheOriginLevelAndRescaleTheSparks)
{
    for (std::uint32_t v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        const Bytes bytes = FireworkRecord(v);
        std::unique_ptr<DS_IOF_Item> item;
        auto* fireworks = ReadByName<DS_FireworkSimple>(bytes, item);
        ASSERT_NE(fireworks, nullptr);
        EXPECT_EQ(fireworks->shellCount.value, 4u);
        EXPECT_EQ(fireworks->shellSize.value, 8u);
        EXPECT_FLOAT_EQ(fireworks->shellSpeed.result, 100.0f);
        EXPECT_FLOAT_EQ(fireworks->glowFactor.result, 2.0f);
        ExpectOriginLevel(*fireworks, v);
        // The generator level's lifetime 7, rate 8 and size 9 under the fireworks' scales.
        auto clone = fireworks->Clone();
        EXPECT_FLOAT_EQ(clone->lifetime.result, 0.07f);
        EXPECT_FLOAT_EQ(clone->rate.result, 17.0f);
        EXPECT_FLOAT_EQ(clone->particleSize.result, 0.9f);
        if (v == 2) {
            EXPECT_EQ(Saved(*fireworks), bytes);
        }
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(OriginLightningStoredForms, LightningReadsItsValuesAndTheTwoPoints)
{
    const Bytes bytes = LightningRecord(2);
    std::unique_ptr<DS_IOF_Item> item;
    auto* bolt = ReadByName<DS_LightningGN>(bytes, item);
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->coreWidth.value, 6u);
    EXPECT_EQ(bolt->detail.value, 5u);
    EXPECT_FLOAT_EQ(bolt->jaggedness.result, 0.2f);
    EXPECT_EQ(bolt->seed.value, 7u);
    EXPECT_FLOAT_EQ(bolt->branchLength.result, 0.4f);
    EXPECT_FLOAT_EQ(bolt->branchAngle.result, 3.1415927f / 4.0f);
    EXPECT_FLOAT_EQ(bolt->taper.result, 0.7f);
    EXPECT_EQ(bolt->branches1.value, 3u);
    EXPECT_EQ(bolt->branches2.value, 2u);
    EXPECT_EQ(bolt->branches3.value, 1u);
    EXPECT_FLOAT_EQ(bolt->flicker.result, 0.2f);
    EXPECT_EQ(bolt->glowWidth.value, 24u);
    EXPECT_EQ(bolt->random.value, 0);
    EXPECT_EQ(bolt->start.value, D3DXVECTOR3(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(bolt->end.value, D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(bolt->images.size(), 2u);
    EXPECT_EQ(bolt->timing.Type(), ZQI_SmartTiming::kContinuous);
    EXPECT_EQ(Saved(*bolt), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(OriginLightningStoredForms, OldLightningTimingBecomesARandomTimeLine)
{
    const Bytes bytes = LightningRecord(1);
    std::unique_ptr<DS_IOF_Item> item;
    auto* bolt = ReadByName<DS_LightningGN>(bytes, item);
    ASSERT_NE(bolt, nullptr);
    EXPECT_FLOAT_EQ(bolt->flicker.result, 0.2f) << "the values after the legacy ones";
    EXPECT_EQ(bolt->glowWidth.value, 24u);
    EXPECT_EQ(bolt->end.value, D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    EXPECT_EQ(bolt->timing.Type(), ZQI_SmartTiming::kRandom);
    auto* line = dynamic_cast<ZQI_RandomTimeLine*>(bolt->timing.Current());
    ASSERT_NE(line, nullptr);
    // t1 500, t2 300, t3 2000, t4 1000, t5 3000 milliseconds to hundredths: off t4 .. t5, on
    // t3, fade in t1, fade out t2.
    EXPECT_EQ(line->ranges.firstMin.value, 100u);
    EXPECT_EQ(line->ranges.firstMax.value, 300u);
    EXPECT_EQ(line->ranges.onMin.value, 200u);
    EXPECT_EQ(line->ranges.onMax.value, 200u);
    EXPECT_EQ(line->ranges.fadeIn.value, 50u);
    EXPECT_EQ(line->ranges.fadeOut.value, 30u);
    EXPECT_FLOAT_EQ(line->ranges.fadeIn.result, 0.5f) << "the fades' seconds follow";
    EXPECT_FLOAT_EQ(line->ranges.fadeOut.result, 0.3f);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

}  // namespace
