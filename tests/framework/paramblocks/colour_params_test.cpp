/*
 * Exercises three colour parameter blocks: an HSB colour that recomputes its float RGBA whenever
 * hue, saturation or brightness announce a change, a gradient whose stops are inserted at a
 * clamped index, and the particle colour block with its colour list, clamped lookups and
 * translucency byte. Listeners are RecordingControl objects that write into a log. The IO tests
 * feed hand-built 32-bit words through the archive reader and compare what the writer produces.
 */
#include "framework/paramblocks/colour_params.h"

#include <gtest/gtest.h>

#include "framework/archive/ds_error.h"
#include "framework/paramblocks/block_io.h"
#include "framework/params/recording_control.h"

namespace {

TEST(SmartColorHSB, FollowsEachAnnouncedChange)
{
    SmartColorHSB colour;
    colour.SetHSB(0, 100, 100);
    EXPECT_EQ(colour.hue.ControlCount(), 2u);  // undo control, then the colour
    struct Step { unsigned hue; float r, g, b; };
    const Step steps[] = {
        {30, 1.0f, 0.5f, 0.0f},
        {120, 0.0f, 1.0f, 0.0f},
        {300, 1.0f, 0.0f, 1.0f},
        {400, 1.0f, 0.0f, 1.0f / 3.0f},  // above 360: the last sector, not wrapped
    };
    for (const Step& s : steps) {
        // Passing nullptr as the source still announces the change, so the colour's own callback
        // recomputes r, g and b.
        colour.hue.Set(s.hue, nullptr);
        EXPECT_NEAR(colour.r, s.r, 1e-5f) << s.hue;
        EXPECT_NEAR(colour.g, s.g, 1e-5f) << s.hue;
        EXPECT_NEAR(colour.b, s.b, 1e-5f) << s.hue;
        EXPECT_EQ(colour.a, 1.0f);
    }
    // With saturation 0 the result is grey at the brightness whatever the hue, so the channels
    // stay 1 until brightness drops to 25.
    colour.saturation.Set(0, nullptr);
    EXPECT_EQ(colour.r, 1.0f);
    EXPECT_EQ(colour.g, 1.0f);
    colour.brightness.Set(25, nullptr);
    EXPECT_FLOAT_EQ(colour.b, 0.25f);
}

TEST(SmartColorHSB, SetHSBAnnouncesNothingAndCopiesListenToThemselves)
{
    SmartColorHSB colour;
    std::vector<std::string> log;
    RecordingControl listener("hue", &log);
    colour.hue.AddControl(&listener);
    colour.SetHSB(120, 100, 50);
    // SetHSB stores the three values without announcing, yet the undo snapshot and the derived
    // colour are still updated.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(colour.hue.undo.Snapshot(), 120u);
    EXPECT_FLOAT_EQ(colour.g, 0.5f);

    // The copy gets its own callbacks: changing its hue recomputes only its colour, and the
    // original's listener hears nothing. At brightness 50, hue 0 gives r = 0.5.
    SmartColorHSB copy(colour);
    EXPECT_FLOAT_EQ(copy.g, 0.5f);
    copy.hue.Set(0, nullptr);
    EXPECT_FLOAT_EQ(copy.r, 0.5f);
    EXPECT_FLOAT_EQ(colour.r, 0.0f);
    EXPECT_TRUE(log.empty());
    // The listener is declared after the colour and is destroyed first, so it is removed while
    // both still exist.
    colour.hue.RemoveControl(&listener);
}

TEST(SmartGradientColor, DefaultStopsAndInsertion)
{
    SmartGradientColor gradient;
    const GradientStops defaults{2, {{0.0f, 0xFFFFFF}, {0.5f, 0x7F7F7F}, {1.0f, 0x000000}}};
    EXPECT_EQ(gradient.value, defaults);
    EXPECT_EQ(gradient.undo.Snapshot(), defaults);

    struct Case { int index; int used; };
    // Three default stops plus the new one make four. The index is clamped into 0 to 3, so −4
    // inserts at 0 and 99 at 3, and value.first becomes the index used. Each insertion is
    // announced once.
    const Case cases[] = {{1, 1}, {3, 3}, {-4, 0}, {99, 3}};
    for (const Case& c : cases) {
        SmartGradientColor g;
        std::vector<std::string> log;
        RecordingControl listener("listener", &log);
        g.AddControl(&listener);
        EXPECT_EQ(g.InsertStop(c.index, {0.25f, 0x123456}), c.used) << c.index;
        EXPECT_EQ(g.value.first, c.used);
        ASSERT_EQ(g.value.second.size(), 4u);
        EXPECT_EQ(g.value.second[c.used].second, 0x123456u);
        EXPECT_EQ(log.size(), 1u);
        g.RemoveControl(&listener);
    }
}

TEST(ParticleColorParams, Defaults)
{
    ParticleColorParams block;
    EXPECT_EQ(block.mode.value, 0);
    EXPECT_EQ(block.source.value, 0);
    EXPECT_EQ(block.colours.value, (std::vector<COLORREF>{0xFFFFFF, 0x000000}));
    EXPECT_EQ(block.colours.selection.value, 1);
    EXPECT_EQ(block.translucency.value, 0u);
    // A translucency percent maps to a byte: 0 gives 255 and 40 gives 153, which fits 255 × (100 −
    // 40) / 100.
    EXPECT_EQ(block.translucency.result, 255);
    block.translucency.Set(40, nullptr);
    EXPECT_EQ(block.translucency.result, 153);
    ParticleColorParams copy(block);
    EXPECT_EQ(copy.translucency.result, 153);
    EXPECT_EQ(copy.colours.selection.value, 1);
}

TEST(ParticleColorParams, LookupsClampAndAnEmptyListAnswersWhite)
{
    ParticleColorParams block;
    block.colours.value = {0x0000FF, 0x00FF00, 0xFF0000};
    struct Case { int index; COLORREF colour; };
    // Indexes are clamped to the list, so −1 answers the first colour and both 3 and 1000 answer
    // the last.
    const Case byIndex[] = {{-1, 0x0000FF}, {0, 0x0000FF}, {2, 0xFF0000}, {3, 0xFF0000}, {1000, 0xFF0000}};
    for (const Case& c : byIndex) EXPECT_EQ(block.ColourAt(c.index), c.colour) << c.index;
    struct PositionCase { float t; COLORREF colour; };
    const PositionCase byPosition[] = {{0.0f, 0x0000FF}, {0.5f, 0x00FF00}, {0.8f, 0xFF0000}, {1.5f, 0xFF0000}, {-0.5f, 0x0000FF}};
    for (const PositionCase& c : byPosition) EXPECT_EQ(block.ColourAtPosition(c.t), c.colour) << c.t;

    // Clearing the list makes every lookup answer white instead of indexing an empty vector.
    block.colours.value.clear();
    EXPECT_EQ(block.ColourAt(0), 0xFFFFFFu);
    EXPECT_EQ(block.ColourAt(1), 0xFFFFFFu);
    EXPECT_EQ(block.ColourAtPosition(0.7f), 0xFFFFFFu);
}

TEST(ParticleColorParamsIO, ReadKeepsSelectionAndRefreshesTheTranslucencyByte)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<COLORREF> colours;
        int mode, source;
        unsigned percent;
        unsigned char byte;
        bool announced;
    };
    // Each record holds version, colour count, the colours, mode, source and translucency percent.
    // The first case stores percent 0, equal to the default, so nothing is announced. The third
    // stores version 99, which the read accepts.
    const Case cases[] = {
        {"count 0", Cat({Le32(1), Le32(0), Le32(2), Le32(1), Le32(0)}), {}, 2, 1, 0, 255, false},
        {"three colours, 40 %", Cat({Le32(1), Le32(3), Le32(0x0000FF), Le32(0x00FF00), Le32(0xFF0000), Le32(7), Le32(0), Le32(40)}),
         {0x0000FF, 0x00FF00, 0xFF0000}, 7, 0, 40, 153, true},
        {"version ignored", Cat({Le32(99), Le32(1), Le32(0x123456), Le32(1), Le32(5), Le32(100)}), {0x123456}, 1, 5, 100, 0, true},
    };
    for (const Case& c : cases) {
        ParticleColorParams block;
        std::vector<std::string> log;
        RecordingControl onColours("colours", &log), onMode("mode", &log), onTranslucency("translucency", &log);
        block.colours.AddControl(&onColours);
        block.mode.AddControl(&onMode);
        block.translucency.AddControl(&onTranslucency);
        EXPECT_EQ(ReadFrom(c.bytes, [&](DS_IOF_Archive& ar) { ReadParticleColorParams(ar, block); }), 0u) << c.what;
        EXPECT_EQ(block.colours.value, c.colours) << c.what;
        // The selection is not part of the stored form and stays 1 even when the list has fewer
        // entries.
        EXPECT_EQ(block.colours.selection.value, 1) << c.what;
        EXPECT_EQ(block.mode.value, c.mode) << c.what;
        EXPECT_EQ(block.source.value, c.source) << c.what;
        EXPECT_EQ(block.translucency.value, c.percent) << c.what;
        EXPECT_EQ(block.translucency.result, c.byte) << c.what;
        // Only the translucency announces a load; colours and mode are stored without telling
        // their listeners.
        EXPECT_EQ(log, c.announced ? std::vector<std::string>{"translucency"} : std::vector<std::string>{}) << c.what;
        // After a load that left no colour, lookups still answer.
        EXPECT_EQ(block.ColourAt(1), c.colours.empty() ? 0xFFFFFFu : c.colours[std::min<std::size_t>(1, c.colours.size() - 1)]);
        block.colours.RemoveControl(&onColours);
        block.mode.RemoveControl(&onMode);
        block.translucency.RemoveControl(&onTranslucency);
    }
}

TEST(ParticleColorParamsIO, HostileCountFailsBeforeAllocating)
{
    // The count claims far more colours than the few bytes left, and the read must fail with
    // DS_Error.
    const Bytes bytes = Cat({Le32(1), Le32(0xFFFFFFFF), Le32(0x0000FF), Le32(0), Le32(0), Le32(0)});
    ParticleColorParams block;
    EXPECT_THROW(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { ReadParticleColorParams(ar, block); }), DS_Error);
}

TEST(ParticleColorParamsIO, WriteGivesTheStoredForm)
{
    ParticleColorParams block;
    block.mode.Set(2, nullptr);
    block.source.Set(1, nullptr);
    block.translucency.Set(30, nullptr);
    // Expected order is version 1, the count and the two default colours, mode 2, source 1 and
    // percent 30; the selection is not written.
    const Bytes expected = Cat({Le32(1), Le32(2), Le32(0xFFFFFF), Le32(0), Le32(2), Le32(1), Le32(30)});
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { WriteParticleColorParams(ar, block); }), expected);
}

}  // namespace
