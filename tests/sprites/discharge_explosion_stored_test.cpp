// The stored discharge and explosion read by class name: every version reads what it carries,
// the explosion's oldest one turns its phase times into a random time line, every cut fails,
// and what was read saves back to the current version.
#include <gtest/gtest.h>

#include "discharge_explosion_bytes.h"
#include "framework/archive/archive.h"
#include "player/player_readers.h"
#include "player/timing/random_time_line.h"
#include "sprites/discharge_fx.h"
#include "sprites/explosion_fx.h"
#include "sprites/sprite_readers.h"

namespace {

using namespace spritefix;

// Registers both the player and the sprite readers once, so ReadObjectByName can resolve every
// class name the records carry, timing ones included.
class StoredDischargeExplosion : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterSpriteReaders();
    }

    // Reads one object by its stored class name and expects the record to be used up to its last
    // byte. It hands over ownership only when the object has type T; otherwise the item's
    // unique_ptr frees it and null comes back, which the callers' ASSERT_TRUE stops on.
    template <class T>
    std::unique_ptr<T> Read(const Bytes& bytes)
    {
        ArchiveReader reader(bytes.data(), bytes.size());
        std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
        EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
        auto* typed = dynamic_cast<T*>(item.get());
        if (typed) item.release();
        return std::unique_ptr<T>(typed);
    }
};

TEST_F(StoredDischargeExplosion, TheDischargeReadsItsGlowLevelInline)
{
    const Bytes bytes = DischargeRecord();
    auto discharge = Read<DS_DischargeFXConstructor>(bytes);
    ASSERT_TRUE(discharge);
    EXPECT_EQ(discharge->start.value, D3DXVECTOR3(8, 24, 0));
    EXPECT_EQ(discharge->end.value, D3DXVECTOR3(56, 24, 1));
    // The stored integers become results: zigzag 10 gives 0.1, flicker 40 gives 0.06, morph 20
    // gives 2.0, and glow strength 70 gives 0.7.
    EXPECT_FLOAT_EQ(discharge->zigzag.result, 0.1f);
    EXPECT_EQ(discharge->style.value, 0);
    EXPECT_FLOAT_EQ(discharge->flicker.result, 0.06f);
    EXPECT_FLOAT_EQ(discharge->morphRate.result, 2.0f);
    EXPECT_EQ(discharge->glowColour.value, 0x00FF0000u);
    EXPECT_FLOAT_EQ(discharge->glowStrength.result, 0.7f);
    EXPECT_EQ(discharge->effectLink.id, 97);
    EXPECT_EQ(discharge->count.value, 3u);
    // Saving this current-version record must reproduce it byte for byte. Every proper cut of it
    // must throw DS_Error.
    EXPECT_EQ(Saved(*discharge), bytes);
    ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

// A default-constructed discharge and explosion, checked where their values differ from those of
// the constructors they build on.
TEST_F(StoredDischargeExplosion, DefaultsThatDifferFromTheBases)
{
    CanvasDocument canvas;
    DS_DischargeFXConstructor discharge;
    EXPECT_EQ(discharge.effectLink.path, u"vantorix.dll");
    EXPECT_EQ(discharge.effectLink.id, 97);
    EXPECT_EQ(discharge.size.value, 50u);
    EXPECT_EQ(discharge.blend.value, 1);
    EXPECT_EQ(discharge.colour.value, 0xFFFFCCu);
    EXPECT_EQ(discharge.glowColour.value, 0xFF9900u);
    EXPECT_FLOAT_EQ(discharge.glowStrength.result, 1.0f);
    EXPECT_FLOAT_EQ(discharge.zigzag.result, 0.5f);
    EXPECT_EQ(discharge.style.value, 1);
    EXPECT_EQ(discharge.flicker.result, 0.0f);
    EXPECT_FLOAT_EQ(discharge.morphRate.result, 5.0f);
    DS_ExplosionConstructor explosion;
    EXPECT_EQ(explosion.size.value, 250u);
    EXPECT_EQ(explosion.viewSpeed.value, 100u);
    EXPECT_FLOAT_EQ(explosion.noise1.result, 0.79f);
    EXPECT_FLOAT_EQ(explosion.noise2.result, 0.15f);
    EXPECT_FLOAT_EQ(explosion.noise3.result, 0.42f);
    EXPECT_FLOAT_EQ(explosion.driftSpeed.result, 0.25f);
    EXPECT_EQ(explosion.centre.value, D3DXVECTOR3(400, 300, 0));
}

TEST_F(StoredDischargeExplosion, ExplosionVersionsAndTheOldPhaseTimes)
{
    for (std::uint32_t v : {1u, 2u, 3u}) {
        SCOPED_TRACE(v);
        const Bytes bytes = ExplosionRecord(v);
        auto explosion = Read<DS_ExplosionConstructor>(bytes);
        ASSERT_TRUE(explosion);
        EXPECT_FLOAT_EQ(explosion->noise1.result, 0.7f);
        EXPECT_FLOAT_EQ(explosion->noise2.result, 0.2f);
        EXPECT_FLOAT_EQ(explosion->noise3.result, 0.5f);
        EXPECT_EQ(explosion->drift.value, 45u);
        // Drift 45 turns into a unit direction whose x is cos 45 degrees, about 0.7071. Drift
        // speed 80 gives 0.4.
        EXPECT_NEAR(explosion->drift.direction.x, 0.70710678f, 1e-6f);
        EXPECT_FLOAT_EQ(explosion->driftSpeed.result, 0.4f);
        EXPECT_EQ(explosion->seed.value, 99u);
        EXPECT_EQ(explosion->random.value, 0);
        EXPECT_EQ(explosion->colour2.value, 0x0000FF00u);
        EXPECT_EQ(explosion->centre.value, D3DXVECTOR3(320, 240, 0));
        EXPECT_EQ(explosion->effectLink.id, 1130);
        auto* line = dynamic_cast<ZQI_RandomTimeLine*>(explosion->timing.Current());
        // Version 1 stores phase times of 1000, 2000, 3000, 400 and 500 ms. They give off (500 +
        // 400) / 10 = 90 as both first min and max, on 2000 / 10 = 200 as both on min and max,
        // fade in 100 with result 1.0, and fade out 300 with result 3.0.
        if (v == 1) {
            // Off (t5 + t4) / 10, on t2 / 10, fading in t1 / 10 and out t3 / 10.
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(explosion->timing.Type(), ZQI_SmartTiming::kRandom);
            EXPECT_EQ(line->ranges.firstMin.value, 90u);
            EXPECT_EQ(line->ranges.firstMax.value, 90u);
            EXPECT_EQ(line->ranges.onMin.value, 200u);
            EXPECT_EQ(line->ranges.onMax.value, 200u);
            EXPECT_EQ(line->ranges.fadeIn.value, 100u);
            EXPECT_FLOAT_EQ(line->ranges.fadeIn.result, 1.0f);
            EXPECT_EQ(line->ranges.fadeOut.value, 300u);
            EXPECT_FLOAT_EQ(line->ranges.fadeOut.result, 3.0f);
        } else {
            // Versions 2 and 3 carry no phase times and read with continuous timing.
            EXPECT_EQ(line, nullptr);
            EXPECT_EQ(explosion->timing.Type(), ZQI_SmartTiming::kContinuous);
        }
        ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
        // Only version 3 is the current one, so only its bytes come back unchanged.
        if (v == 3) {
            EXPECT_EQ(Saved(*explosion), bytes);
        }
        // Every version saves as the current one, which reads back alike.
        const Bytes saved = Saved(*explosion);
        auto again = Read<DS_ExplosionConstructor>(saved);
        ASSERT_TRUE(again);
        EXPECT_EQ(Saved(*again), saved);
        EXPECT_EQ(again->timing.Type(), explosion->timing.Type());
    }
}

}  // namespace
