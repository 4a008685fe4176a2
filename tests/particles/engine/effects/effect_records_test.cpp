// Stored records of every node effect, built by hand, read through the item registry by class
// name, and refused when cut at any byte.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/effects/colour_effects.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/effects/multiplicator_effects.h"
#include "particles/engine/effects/orientation_effects.h"
#include "particles/engine/effects/texture_effects.h"
#include "particles/engine/effects/time_func_effects.h"
#include "particles/engine/item_bytes.h"

namespace {

// Jitter 5/10, block version 1, noise mode, frequency 20, amplitude 30, spare 40; from
// version 2 the random-phase switch on and phase 25.
Bytes TimeFuncLevel(std::uint32_t version)
{
    // The TimeFunc header and fields come first, then the effect base level that closes every
    // effect record.
    Bytes b = Cat({Header("ZQI_PtclSysEffect_TimeFunc", version), Le32(5), Le32(10), Le32(1), Le32(1), Le32(20),
                   Le32(30), Le32(40)});
    // A version 1 record stops before the phase fields, so the reader must leave the switch off
    // and the phase at 0.
    if (version > 1) b = Cat({b, Le32(1), Le32(25)});
    return Cat({b, EffectBase()});
}

void ExpectTimeFunc(const ZQI_PtclSysEffect_TimeFunc& e, bool hasPhase)
{
    EXPECT_EQ(e.jitter->value, 5u);
    EXPECT_EQ(e.jitter->jitter.value, 10u);
    EXPECT_EQ(e.wave->mode.value, 1);
    // The stored frequency 20 reads back as the result 1.0, while amplitude and spare keep their
    // stored numbers.
    EXPECT_FLOAT_EQ(e.wave->frequency.result, 1.0f);
    EXPECT_EQ(e.wave->amplitude.value, 30u);
    EXPECT_EQ(e.wave->spare.value, 40u);
    EXPECT_EQ(e.randomPhaseOn->value, hasPhase ? 1 : 0);
    EXPECT_EQ(e.phase->value, hasPhase ? 25u : 0u);
    // The name and the time flag come from EffectBase() at its defaults; the writer test below
    // gets the same base bytes from name u"n" and flag true.
    EXPECT_EQ(e.name, u"n");
    EXPECT_TRUE(e.timeFlag);
}

// Colours 0x0000FF and 0x00FF00 in list mode, one stop (0.5, 0xFF0000).
Bytes SourceBlock()
{
    return Cat({Le32(1), Le32(0), Le32(2), Le32(0xFF), Le32(0xFF00), Le32(1), Le32(1), LeF(0.5f), Le32(0xFF0000)});
}

void ExpectSource(const ColorGradientSource& s)
{
    // Both the list and the stop are read, even though mode 0 uses only the list.
    EXPECT_EQ(s.mode.value, 0);
    EXPECT_EQ(s.colours.value.second, (std::vector<COLORREF>{0xFF, 0xFF00}));
    ASSERT_EQ(s.stops.value.second.size(), 1u);
    EXPECT_EQ(s.stops.value.second[0], GradientStop(0.5f, 0xFF0000));
}

// Index 6; from version 2 mode 1 and weights (1, 0, 0.5).
Bytes MultiplicatorLevel(std::uint32_t version)
{
    Bytes b = Cat({Header("ZQI_PtclSysEff_Multiplicator", version), Le32(6)});
    // Version 1 holds only the index, so mode and weights read as 0. The stored weightY is 0 at
    // both versions and goes unchecked.
    if (version > 1) b = Cat({b, Le32(1), LeF(1.0f), LeF(0.0f), LeF(0.5f)});
    return Cat({b, EffectBase()});
}

void ExpectMultiplicator(const ZQI_PtclSysEff_Multiplicator& m, std::uint32_t version)
{
    EXPECT_EQ(m.index, 6);
    EXPECT_EQ(m.mode, version > 1 ? 1 : 0);
    EXPECT_EQ(m.weightX, version > 1 ? 1.0f : 0.0f);
    EXPECT_EQ(m.weightZ, version > 1 ? 0.5f : 0.0f);
}

template <class T>
const T& As(const ZQI_IOF_Item& item)
{
    // A reference dynamic_cast throws std::bad_cast on the wrong class, so a record read as
    // another effect fails its case.
    return dynamic_cast<const T&>(item);
}

struct Case {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_IOF_Item&)> check;
};

std::vector<Case> Cases()
{
    // The motion-law bytes come from the law's own Save rather than by hand; after reading, only
    // the direction 90 is checked.
    const Bytes vectorLaw = WriteWith([](DS_IOF_Archive& ar) {
        ZQI_PtclSysMLaw_Vector law;
        law.direction.Set(90, nullptr);
        law.Save(ar);
    });
    return {
        {"orientation", Cat({Header("ZQI_OrientationInMotion", 1), Le32(3), EffectBase()}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_OrientationInMotion>(i).mode->value, 3); }},
        {"align", Cat({Header("ZQI_PtclSysEffect_AlignToSource", 1), EffectBase()}),
         [](const ZQI_IOF_Item& i) { EXPECT_TRUE(As<ZQI_PtclSysEffect_AlignToSource>(i).timeFlag); }},
        {"pulsation", Cat({Header("ZQI_PtclSysEffect_Pulsation", 1), Le32(2), TimeFuncLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_Pulsation>(i);
             EXPECT_EQ(e.channel, 2);
             // The same amplitude slider 30 reads differently per effect: 0.3 for pulsation and
             // deformation, 30 for vibration, 54 for swinging.
             EXPECT_FLOAT_EQ(e.Amplitude(), 0.3f);
             ExpectTimeFunc(e, true);
         }},
        {"pulsation, time function 1", Cat({Header("ZQI_PtclSysEffect_Pulsation", 1), Le32(2), TimeFuncLevel(1)}),
         [](const ZQI_IOF_Item& i) { ExpectTimeFunc(As<ZQI_PtclSysEffect_Pulsation>(i), false); }},
        {"vibration 2", Cat({Header("ZQI_PtclSysEffect_Vibration", 2), Le32(45), Le32(1), TimeFuncLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_Vibration>(i);
             EXPECT_EQ(e.direction->value, 45u);
             // Space is read only from vibration version 2; the version 1 record below lacks it
             // and reads 0.
             EXPECT_EQ(e.space.value, 1);
             EXPECT_FLOAT_EQ(e.Amplitude(), 30.0f);
             ExpectTimeFunc(e, true);
         }},
        {"vibration 1 has no space", Cat({Header("ZQI_PtclSysEffect_Vibration", 1), Le32(45), TimeFuncLevel(2)}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSysEffect_Vibration>(i).space.value, 0); }},
        {"deformation",
         Cat({Header("ZQI_PtclSysEffect_Deformation", 1), Header("ZQI_PtclSysEffect_Vibration", 2), Le32(30), Le32(1),
              TimeFuncLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             // Deformation stores no fields of its own: its header is followed directly by a whole
             // vibration level.
             const auto& e = As<ZQI_PtclSysEffect_Deformation>(i);
             EXPECT_EQ(e.direction->value, 30u);
             EXPECT_FLOAT_EQ(e.Amplitude(), 0.3f);
         }},
        {"swinging", Cat({Header("ZQI_PtclSysEffect_Swinging", 1), TimeFuncLevel(2)}),
         [](const ZQI_IOF_Item& i) { EXPECT_FLOAT_EQ(As<ZQI_PtclSysEffect_Swinging>(i).Amplitude(), 54.0f); }},
        {"angle base", Cat({Header("ZQI_PtclSysEffect_AngleBase", 1), Le32(30), Le32(10), Header("ZQI_PtclSysEffect_Angle", 1), EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_AngleBase>(i);
             // Angle slider 30 and jitter 10 are read as radians, 30 and 10 degrees.
             EXPECT_NEAR(e.angle->result, 0.5235988f, 1e-6f);
             EXPECT_NEAR(e.angle->jitter.result, 0.17453292f, 1e-6f);
         }},
        {"angle graph",
         Cat({Header("ZQI_PtclSysEffect_AngleDyn", 1), ConstGraphBytes(), Le32(2), Header("ZQI_PtclSysEffect_Angle", 1), EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_AngleDyn>(i);
             EXPECT_EQ(e.direction.mode->value, 2);
             // The constant graph gives 1 at any position; 0.3 is one sample.
             EXPECT_EQ(e.graph.Evaluate(0.3f), 1.0f);
         }},
        {"spin", Cat({Header("ZQI_PtclSysEffect_Spin", 1), Le32(200), Le32(50), Le32(1), Header("ZQI_PtclSysEffect_Angle", 1), EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_Spin>(i);
             // Spin keeps speed 200 as it is, but its jitter 50 becomes the fraction 0.5.
             EXPECT_FLOAT_EQ(e.speed->result, 200.0f);
             EXPECT_FLOAT_EQ(e.speed->jitter.result, 0.5f);
             EXPECT_EQ(e.direction.mode->value, 1);
         }},
        {"colour by life", Cat({Header("ZQI_PtclSysEffect_ColorD", 1), SourceBlock(), EffectBase()}),
         [](const ZQI_IOF_Item& i) { ExpectSource(*As<ZQI_PtclSysEffect_ColorD>(i).source); }},
        {"colour variation",
         Cat({Header("ZQI_PtclSysEffect_ColorV", 1), Header("ZQI_PtclSysEffect_ColorD", 1), SourceBlock(), EffectBase()}),
         [](const ZQI_IOF_Item& i) { ExpectSource(*As<ZQI_PtclSysEffect_ColorV>(i).source); }},
        {"colour gradient", Cat({Header("ZQI_PtclSysEff_ColorGradient", 1), SourceBlock(), LinearGradientBytes(), EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEff_ColorGradient>(i);
             ExpectSource(*e.source);
             EXPECT_NE(dynamic_cast<ZQI_VGradient_Linear*>(e.gradient.value.Get()), nullptr);
         }},
        {"background", Cat({Header("ZQI_PtclSysEffect_BgTex", 1), EffectBase()}),
         [](const ZQI_IOF_Item& i) { EXPECT_FALSE(As<ZQI_PtclSysEffect_BgTex>(i).NeedsWrapAddressing()); }},
        {"scroll", Cat({Header("ZQI_PtclSysEffect_ScrollTex", 1), Le32(200), Le32(3), EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_ScrollTex>(i);
             // Scroll speed 200 reads as 1.0, yet the writer test saves 200 for the same setting.
             EXPECT_FLOAT_EQ(e.speed->result, 1.0f);
             EXPECT_EQ(e.direction->value, 3);
             // Scrolling asks for wrap addressing; the background record above does not.
             EXPECT_TRUE(e.NeedsWrapAddressing());
         }},
        {"gravity", Cat({Header("ZQI_PtclSysEffect_ForceGravitation", 1), Le32(0), Le32(100), EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEffect_ForceGravitation>(i);
             EXPECT_EQ(e.direction->value, 0u);
             EXPECT_FLOAT_EQ(e.strength->result, 100.0f);
         }},
        {"drag", Cat({Header("ZQI_PtclSysEffect_ForceDrag", 1), Le32(100), EffectBase()}),
         [](const ZQI_IOF_Item& i) { EXPECT_FLOAT_EQ(As<ZQI_PtclSysEffect_ForceDrag>(i).drag->result, -0.01f); }},
        {"motion law", Cat({Header("ZQI_PtclSysEffect_MotionLaw", 1), vectorLaw, EffectBase()}),
         [](const ZQI_IOF_Item& i) {
             // The law is held through a base pointer, so the stored kind is checked by a cast
             // before its fields.
             const auto* law = dynamic_cast<ZQI_PtclSysMLaw_Vector*>(As<ZQI_PtclSysEffect_MotionLaw>(i).law.Get());
             ASSERT_NE(law, nullptr);
             EXPECT_EQ(law->direction.value, 90u);
         }},
        {"variator", Cat({Header("ZQI_PtclSysEff_VariatorMF", 1), Le32(200), Le32(50), MultiplicatorLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& e = As<ZQI_PtclSysEff_VariatorMF>(i);
             // Factor 200 reads as 2 and jitter 50 as 0.5, the same inputs FactorAt works from in
             // the behaviour tests.
             EXPECT_FLOAT_EQ(e.factor->result, 2.0f);
             EXPECT_FLOAT_EQ(e.factor->jitter.result, 0.5f);
             ExpectMultiplicator(e, 2);
         }},
        {"variator, multiplicator 1", Cat({Header("ZQI_PtclSysEff_VariatorMF", 1), Le32(200), Le32(50), MultiplicatorLevel(1)}),
         [](const ZQI_IOF_Item& i) { ExpectMultiplicator(As<ZQI_PtclSysEff_VariatorMF>(i), 1); }},
        {"graph", Cat({Header("ZQI_PtclSysEff_Graph", 1), ConstGraphBytes(), MultiplicatorLevel(2)}),
         [](const ZQI_IOF_Item& i) { ExpectMultiplicator(As<ZQI_PtclSysEff_Graph>(i), 2); }},
        {"gradient", Cat({Header("ZQI_PtclSysEff_Gradient", 1), LinearGradientBytes(), MultiplicatorLevel(2)}),
         [](const ZQI_IOF_Item& i) { ExpectMultiplicator(As<ZQI_PtclSysEff_Gradient>(i), 2); }},
    };
}

TEST(EffectRecords, EveryEffectReadsItsStoredLevels)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // The item is created from the class name in the header through the registry, then read.
        auto item = ReadItem<ZQI_ParticlSystem_Effect>(c.bytes);
        ASSERT_NE(item, nullptr);
        // Every registered effect can also run as a transform.
        EXPECT_NE(dynamic_cast<ZQI_PtclTransform*>(item.get()), nullptr);
        c.check(*item);
    }
}

TEST(EffectRecords, EveryCutFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // The records are the same ones read in full above, so every shortened copy comes from a
        // record known to read.
        ExpectEveryItemCutFails(c.bytes);
    }
}

TEST(EffectRecords, BaseLevelVersionsAddDescriptorThenTimeFlag)
{
    struct Version {
        std::uint32_t version;
        bool flag;
    };
    // Versions 1 and 2 read with the time flag off and only version 3 with it on; the descriptor
    // stays empty and the name reads at every version.
    for (const Version v : {Version{1, false}, Version{2, false}, Version{3, true}}) {
        SCOPED_TRACE(v.version);
        auto e = ReadItem<ZQI_ParticlSystem_Effect>(Cat({Header("ZQI_PtclSysEffect_BgTex", 1), EffectBase(v.version, true)}));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->name, u"n");
        EXPECT_EQ(e->timeFlag, v.flag);
        EXPECT_FALSE(e->descriptor);
    }
}

TEST(EffectRecords, WritersMatchTheHandBuiltBytes)
{
    RegisterEngine();
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_ScrollTex> scroll;
    scroll.speed->Set(200, nullptr);
    scroll.direction->value = 3;
    scroll.name = u"n";
    // Speed is saved as its slider value 200, not as its result 1.0. The name u"n" and flag true
    // reproduce the default base level.
    scroll.timeFlag = true;
    // Byte-for-byte equality ties the writer to the hand-built scroll record read in Cases().
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { scroll.Save(ar); }),
              Cat({Header("ZQI_PtclSysEffect_ScrollTex", 1), Le32(200), Le32(3), EffectBase()}));
}

}  // namespace
