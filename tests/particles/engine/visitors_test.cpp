// Every registered effect and motion law reaches the visitor operation of its own kind.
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
#include "particles/engine/laws/tunnel_law.h"

namespace {

// Each generated override stores its label and returns true, so a test can check both which
// overload Accept reached and that Accept passed on its result.
#define RECORD(T, label) \
    bool Visit(T&) override \
    { \
        seen = label; \
        return true; \
    }

// Has one Visit override per effect type. The label left in seen names the overload that the
// effect's Accept dispatched to.
struct EffectRecorder : ParticleEffectVisitor {
    RECORD(ZQI_PtclSysEff_ColorGradient, "colour gradient")
    RECORD(ZQI_PtclSysEff_Gradient, "gradient")
    RECORD(ZQI_PtclSysEffect_MotionLaw, "motion law")
    RECORD(ZQI_PtclSysEffect_ScrollTex, "scroll")
    RECORD(ZQI_PtclSysEffect_BgTex, "background")
    RECORD(ZQI_PtclSysEffect_ForceDrag, "drag")
    RECORD(ZQI_PtclSysEffect_ForceGravitation, "gravity")
    RECORD(ZQI_PtclSysEffect_AngleDyn, "angle graph")
    RECORD(ZQI_PtclSysEffect_AngleBase, "angle")
    RECORD(ZQI_PtclSysEffect_Spin, "spin")
    RECORD(ZQI_PtclSysEff_Graph, "graph")
    RECORD(ZQI_PtclSysEff_VariatorMF, "variator")
    RECORD(ZQI_PtclSysEffect_ColorD, "colour")
    RECORD(ZQI_PtclSysEffect_Rotation, "rotation")
    RECORD(ZQI_PtclSysEffect_AlignToSource, "align")
    RECORD(ZQI_OrientationInMotion, "orientation")
    RECORD(ZQI_PtclSysEffect_Vibration, "vibration")
    RECORD(ZQI_PtclSysEffect_Pulsation, "pulsation")
    RECORD(ZQI_PtclSysEffect_Swinging, "swinging")
    std::string seen;
};

// Works the same way as EffectRecorder, for the motion-law hierarchy.
struct LawRecorder : MotionLawVisitor {
    RECORD(ZQI_PtclSys_MotionLaw, "base")
    RECORD(ZQI_PtclSysMLaw_Kinematic, "kinematic")
    RECORD(ZQI_PtclSysMLaw_Vector, "vector")
    RECORD(ZQI_PtclSysMLaw_Normal, "normal")
    RECORD(ZQI_PtclSysMLaw_VelocityField, "velocity field")
    RECORD(ZQI_PtclSysMLaw_Loop, "loop")
    RECORD(ZQI_PtclSysMLaw_Centred, "centred")
    RECORD(ZQI_PtclSysMLaw_Radial, "radial")
    RECORD(ZQI_PtclSysMLaw_Spiral, "spiral")
    RECORD(ZQI_PtclSysMLCentred_Tunel, "tunnel")
    std::string seen;
};

#undef RECORD

struct Entry {
    // The UTF-16 name the class is registered and created under.
    const char16_t* className;
    // The label that the matching recorder override writes.
    const char* kind;
};

TEST(Visitors, EachRegisteredEffectVisitsItsKind)
{
    // Several registered names share one visitor operation: Deformation reaches vibration and
    // ColorV reaches colour.
    const Entry entries[] = {
        {u"ZQI_OrientationInMotion", "orientation"},
        {u"ZQI_PtclSysEffect_AlignToSource", "align"},
        {u"ZQI_PtclSysEffect_Pulsation", "pulsation"},
        {u"ZQI_PtclSysEffect_Vibration", "vibration"},
        {u"ZQI_PtclSysEffect_Deformation", "vibration"},
        {u"ZQI_PtclSysEffect_Swinging", "swinging"},
        {u"ZQI_PtclSysEffect_AngleBase", "angle"},
        {u"ZQI_PtclSysEffect_AngleDyn", "angle graph"},
        {u"ZQI_PtclSysEffect_Spin", "spin"},
        {u"ZQI_PtclSysEffect_ColorD", "colour"},
        {u"ZQI_PtclSysEffect_ColorV", "colour"},
        {u"ZQI_PtclSysEff_ColorGradient", "colour gradient"},
        {u"ZQI_PtclSysEffect_BgTex", "background"},
        {u"ZQI_PtclSysEffect_ScrollTex", "scroll"},
        {u"ZQI_PtclSysEffect_ForceGravitation", "gravity"},
        {u"ZQI_PtclSysEffect_ForceDrag", "drag"},
        {u"ZQI_PtclSysEffect_MotionLaw", "motion law"},
        {u"ZQI_PtclSysEff_VariatorMF", "variator"},
        {u"ZQI_PtclSysEff_Graph", "graph"},
        {u"ZQI_PtclSysEff_Gradient", "gradient"},
    };
    // Registration must come before CreateDefaultByName so each class name resolves to a factory.
    RegisterEngine();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.kind);
        auto item = CreateDefaultByName<ZQI_IOF_Item>(e.className);
        auto* effect = dynamic_cast<ZQI_ParticlSystem_Effect*>(item.get());
        // An ASSERT failure returns from the whole test, so later entries are not checked once one
        // name fails to create an effect.
        ASSERT_NE(effect, nullptr);
        EffectRecorder recorder;
        EXPECT_TRUE(effect->Accept(recorder));
        EXPECT_EQ(recorder.seen, e.kind);
        // A clone is an instance of the same kind.
        EffectRecorder cloneRecorder;
        // Checks that Clone returns an object whose dynamic type still dispatches to the same
        // operation.
        effect->Clone()->Accept(cloneRecorder);
        EXPECT_EQ(cloneRecorder.seen, e.kind);
    }
    // The spinner is wrapped in the effect template rather than created by name, and it still
    // reaches the spin operation.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spiner> spinner;
    EffectRecorder recorder;
    spinner.Accept(recorder);
    EXPECT_EQ(recorder.seen, "spin");
}

TEST(Visitors, EachRegisteredLawVisitsItsKind)
{
    const Entry entries[] = {
        {u"ZQI_PtclSys_MotionLaw", "base"},
        {u"ZQI_PtclSysMLaw_Kinematic", "kinematic"},
        {u"ZQI_PtclSysMLaw_Vector", "vector"},
        {u"ZQI_PtclSysMLaw_Normal", "normal"},
        {u"ZQI_PtclSysMLaw_VelocityField", "velocity field"},
        {u"ZQI_PtclSysMLaw_Loop", "loop"},
        {u"ZQI_PtclSysMLaw_Centred", "centred"},
        {u"ZQI_PtclSysMLaw_Radial", "radial"},
        {u"ZQI_PtclSysMLaw_Spiral", "spiral"},
        {u"ZQI_PtclSysMLCentred_Tunel", "tunnel"},
    };
    RegisterEngine();
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.kind);
        auto item = CreateDefaultByName<ZQI_IOF_Item>(e.className);
        // A name that creates something other than a motion law yields null here and stops the
        // test.
        auto* law = dynamic_cast<ZQI_PtclSys_MotionLaw*>(item.get());
        ASSERT_NE(law, nullptr);
        LawRecorder recorder;
        EXPECT_TRUE(law->Accept(recorder));
        EXPECT_EQ(recorder.seen, e.kind);
    }
}

}  // namespace
