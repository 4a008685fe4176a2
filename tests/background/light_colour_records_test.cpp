// The stored levels of the light, colour, pattern, copy, erase and blur effects: each read
// by class name, written back byte for byte and refused when cut short; and what the readers
// convert or preset.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/blure_fx.h"
#include "background/effects/colour_fx.h"
#include "background/effects/copy_erase_fx.h"
#include "background/effects/light_fx.h"
#include "background/effects/pattern_brush.h"
#include "background/light_colour_records.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

class LightColourRecords : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }
};

// These are the soft-light RGBA values stored by the day-to-night case.
const float kSoftLight[4] = {0.25f, 0.5f, 0.75f, 1.0f};

TEST_F(LightColourRecords, EveryClassReadsByNameWritesTheSameBytesAndRefusesEveryCut)
{
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // There is one case per class name. PatternBrushC wraps a complete PatternBrush level after
    // its own version, and the wave and pulse records nest their inner levels.
    const Case cases[] = {
        {"DS_LightFX", LightRecord(55, 2)},
        {"DS_LightFX_II", LightBlendLevel(3, 70, 1, 2, 0x00336699u, 1)},
        {"DS_LightWaveFX", LightWaveRecord(2, {1, 2, 0}, {60, 40, 0}, 24, 1, LightBlendLevel(3, 70, 2, 0, 0xFFu, 0))},
        {"DS_ColorShiftFX", ColorShiftRecord(3, 40, 25, 150, 50)},
        {"DS_SaturationWaveFX", SaturationWaveLevel(1, 30, 120, 45, 16)},
        {"DS_SaturationFX", SaturationPulseRecord(SaturationWaveLevel(3, 50, 80, 0, 0))},
        {"DS_DayToNight", DayToNightRecord(0x00804020u, 220, 60, 40, kSoftLight, 30)},
        {"DS_PatternBrush", PatternLevel("p.png", 9, 1, 0, 30, 80, 25, 10)},
        {"DS_PatternBrushC", Cat({WStr("DS_PatternBrushC"), Le32(1), PatternLevel("p.png", 9, 0, 1, 0, 100, 0, 0)})},
        {"DS_BackgroundCopy", CopyRecord(2, 16, -8, 1, 0, "{00000031-0002-0003-0405-060708090A0B}")},
        {"DS_EraseLayerFX", EraseRecord(1)},
        {"DS_BlureFX", BlurRecord(12, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fx = ReadRecord<DS_FX_Constructor>(c.bytes);
        ASSERT_TRUE(fx);
        // Saving the object that was read must reproduce the input exactly, so every field
        // survives the round trip, including the version-gated ones.
        EXPECT_EQ(SaveToBytes(*fx), c.bytes);
        // Every shorter prefix of the record must make a read by name fail.
        timingfix::ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    }
}

TEST_F(LightColourRecords, LightBlendVersionsGateTheLayerChoiceAndConvertOldRecords)
{
    FxLevel base;
    base.effectPath = "blend.fx";
    base.effectId = 5;
    struct Case {
        std::uint32_t version;
        std::int32_t technique;
        std::int32_t expectedTechnique, expectedChoice;
        const char16_t* path;
        std::int64_t id;
    };
    // Version 1 records are converted: technique 3 becomes 4 while 2 stays, and the link is
    // replaced by the module's resource 190. Version 2 keeps the stored link and technique. Only
    // version 3 reads the choice of 1 that every case passes.
    const Case cases[] = {
        {1, 3, 4, 0, u"vantorix.dll", 190},
        {1, 2, 2, 0, u"vantorix.dll", 190},
        {2, 3, 3, 0, u"blend.fx", 5},
        {3, 3, 3, 1, u"blend.fx", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        auto fx = ReadRecord<DS_LightFX_II>(LightBlendLevel(c.version, 40, 1, c.technique, 0, 1, base));
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->blendTechnique.value, c.expectedTechnique);
        EXPECT_EQ(fx->layerChoice.value, c.expectedChoice);
        EXPECT_EQ(fx->effectLink.path, c.path);
        EXPECT_EQ(fx->effectLink.id, c.id);
    }
    // The wave's older level has no one-way flag; its blend level's gates still apply.
    auto wave = ReadRecord<DS_LightWaveFX>(
        LightWaveRecord(1, {0, 0, 0}, {10, 0, 0}, 8, 1, LightBlendLevel(1, 40, 1, 3, 0, 0, base)));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->oneWay.value, 0);
    EXPECT_EQ(wave->waveLength.value, 8u);
    EXPECT_EQ(wave->blendTechnique.value, 4);
    EXPECT_EQ(wave->effectLink.id, 190);
    EXPECT_FLOAT_EQ(wave->speed.result, 0.02f) << "the wave's speed scale with the stored slider 1";
}

TEST_F(LightColourRecords, SaturationPulseReaderSetsNoBandAndATenthSpeedScale)
{
    FxLevel base;
    base.speed = 30;
    // Speed slider 30 with a scale of 0.1 gives 3.0, and saturation 80 reads as 0.8. A direction
    // of 90 degrees gives a y component of 1.
    const Bytes bytes = SaturationPulseRecord(SaturationWaveLevel(0, 50, 80, 90, 0, base));
    auto fx = ReadRecord<DS_SaturationFX>(bytes);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->waveLength.value, 0u);
    EXPECT_FLOAT_EQ(fx->speed.scale, 0.1f);
    EXPECT_FLOAT_EQ(fx->speed.result, 3.0f);
    EXPECT_FLOAT_EQ(fx->saturation.result, 0.8f);
    EXPECT_NEAR(fx->sweepDirection.direction.y, 1.0f, 1e-6f) << "the direction's vectors follow the stored degrees";
    // Its copy is a pulse too, so the render object runs the pulse's clock.
    auto clone = fx->Clone();
    // The clone must keep the pulse's type and save to the original bytes.
    EXPECT_NE(dynamic_cast<DS_SaturationFX*>(clone.get()), nullptr);
    EXPECT_EQ(SaveToBytes(*clone), bytes);
}

TEST_F(LightColourRecords, ThePatternUnderItsSecondNameReadsIntoADefaultBrushAndWritesBothLevels)
{
    FxLevel base;
    base.effectPath = "vantorix.dll";
    base.effectId = 78;
    // Offsets of 25 read as -0.25 for X and +0.25 for Y, so the two offsets come out with opposite
    // signs. Scale 50 reads as 0.5.
    const Bytes bytes = Cat({WStr("DS_PatternBrushC"), Le32(1), PatternLevel("tiles.png", 3, 1, 1, 45, 50, 25, 25, base)});
    auto fx = ReadRecord<DS_PatternBrushC>(bytes);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->patternLink.path, u"tiles.png");
    EXPECT_EQ(fx->rotation.value, 45u);
    EXPECT_FLOAT_EQ(fx->patternScale.result, 0.5f);
    EXPECT_FLOAT_EQ(fx->offsetX.result, -0.25f);
    EXPECT_FLOAT_EQ(fx->offsetY.result, 0.25f);
    EXPECT_EQ(fx->category, 6) << "built as a pattern brush";
    EXPECT_EQ(fx->frames.size(), 0u);
    EXPECT_EQ(SaveToBytes(*fx), bytes);
}

TEST_F(LightColourRecords, OlderCopiesReadNoSourceAndEraseTakesTheStoredBlendMode)
{
    // A version 1 copy has no GUID text, so the source layer stays the null GUID while the extras
    // and flags are still read.
    auto copy = ReadRecord<DS_BackgroundCopy>(CopyRecord(1, 200, 0, 0, 1, ""));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->sourceLayer.value, GUID{});
    EXPECT_EQ(copy->areaRectangle.extra1.value, 200);
    EXPECT_EQ(copy->horizontalFlag.value, 1);

    // A new erase starts at blend mode 2. The mode 0 in the stored base level must override it.
    EXPECT_EQ(DS_EraseLayerFX().blendMode.value, 2);
    FxLevel base;
    base.blend = 0;
    auto erase = ReadRecord<DS_EraseLayerFX>(EraseRecord(0, base));
    ASSERT_TRUE(erase);
    EXPECT_EQ(erase->blendMode.value, 0) << "the file's mode replaces the constructor's";
}

TEST_F(LightColourRecords, NightKeepsTheStoredTintUntilACopyRecomputesItFromHueSaturationBrightness)
{
    const float odd[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Reading keeps the stored soft-light floats as written; only the clone rebuilds them from hue
    // 0, saturation 100 and brightness 100. Desaturation 50 reads as 0.5.
    auto fx = ReadRecord<DS_DayToNight>(DayToNightRecord(0x0000FF00u, 0, 100, 100, odd, 50));
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->softLight.r, 0.1f);
    EXPECT_EQ(fx->softLight.a, 0.4f);
    EXPECT_FLOAT_EQ(fx->desaturation.result, 0.5f);
    auto clone = fx->Clone();
    auto& night = static_cast<DS_DayToNight&>(*clone);
    EXPECT_EQ(night.softLight.r, 1.0f) << "hue 0 at full saturation and brightness is red";
    EXPECT_EQ(night.softLight.g, 0.0f);
    EXPECT_EQ(night.softLight.a, 1.0f);
}

}  // namespace
