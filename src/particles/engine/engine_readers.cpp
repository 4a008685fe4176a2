/*
 * Fills the reader registry so stored records can be rebuilt by class name, starting with the
 * player's classes and then every engine class. Effects are registered through the
 * ZQI_PtclSysEffect<T> wrapper with IOF_Effect_ReaderT as their reader; everything else registers
 * as itself under ZQI_IOF_Item. For each class whose Save is shown, the registered name equals the
 * first class header that Save writes. Nested level headers, such as ZQI_PtclSysEffect_TimeFunc or
 * ZQI_PtclSys_Geometry, are read by the classes' own Read functions and have no entry.
 */
#include "particles/engine/engine_readers.h"

#include "framework/archive/registration.h"
#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/effects/colour_effects.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/effects/multiplicator_effects.h"
#include "particles/engine/effects/orientation_effects.h"
#include "particles/engine/effects/text_type_effects.h"
#include "particles/engine/effects/texture_effects.h"
#include "particles/engine/effects/time_func_effects.h"
#include "particles/engine/geometry/circular_emitter.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/geometry/line_emitters.h"
#include "particles/engine/geometry/point_geometries.h"
#include "particles/engine/geometry/source_group.h"
#include "particles/engine/geometry/stream_emitter.h"
#include "particles/engine/laws/motion_law.h"
#include "particles/engine/laws/tunnel_law.h"
#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/populations/lattice_population.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/root_population.h"
#include "particles/engine/populations/swarm_flow_populations.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/engine/populations/trace_line.h"
#include "particles/engine/populations/track_populations.h"
#include "player/player_readers.h"

namespace {
// Registers the wrapper ZQI_PtclSysEffect<T>, not T itself, under T's stored name, with the effect
// reader template as the reader type.
template <class T>
void RegisterEffect(std::u16string_view name)
{
    using Effect = ZQI_PtclSysEffect<T>;
    RegisterReader<Effect, ZQI_IOF_Item, IOF_Effect_ReaderT<Effect>>(name);
}

// Plain items register as themselves with the registry's default reader; secondName is passed
// through as given.
template <class T>
void RegisterItem(std::u16string_view name, std::u16string_view secondName = {})
{
    RegisterReader<T, ZQI_IOF_Item>(name, secondName);
}
}  // namespace

void RegisterParticleEngineReaders()
{
    // The player's classes are registered before any engine class.
    RegisterPlayerReaders();

    // One line per class, grouped by family.

    // Node effects
    RegisterEffect<ZQI_OrientationInMotion>(u"ZQI_OrientationInMotion");
    RegisterEffect<ZQI_PtclSysEffect_AlignToSource>(u"ZQI_PtclSysEffect_AlignToSource");
    // Pulsation, Vibration, Deformation and Swinging share the TimeFunc level, which each reads
    // after its own fields.
    RegisterEffect<ZQI_PtclSysEffect_Pulsation>(u"ZQI_PtclSysEffect_Pulsation");
    RegisterEffect<ZQI_PtclSysEffect_Vibration>(u"ZQI_PtclSysEffect_Vibration");
    // A Deformation record carries a Vibration header inside its own. It is found under this name
    // and reads that inner header itself, so it is never handed to Vibration's reader.
    RegisterEffect<ZQI_PtclSysEffect_Deformation>(u"ZQI_PtclSysEffect_Deformation");
    RegisterEffect<ZQI_PtclSysEffect_Swinging>(u"ZQI_PtclSysEffect_Swinging");
    RegisterEffect<ZQI_PtclSysEffect_AngleBase>(u"ZQI_PtclSysEffect_AngleBase");
    RegisterEffect<ZQI_PtclSysEffect_AngleDyn>(u"ZQI_PtclSysEffect_AngleDyn");
    RegisterEffect<ZQI_PtclSysEffect_Spin>(u"ZQI_PtclSysEffect_Spin");
    RegisterEffect<ZQI_PtclSysEffect_ColorD>(u"ZQI_PtclSysEffect_ColorD");
    RegisterEffect<ZQI_PtclSysEffect_ColorV>(u"ZQI_PtclSysEffect_ColorV");
    RegisterEffect<ZQI_PtclSysEff_ColorGradient>(u"ZQI_PtclSysEff_ColorGradient");
    // Neither texture effect has a version gate; the version passed to their Read is unused.
    RegisterEffect<ZQI_PtclSysEffect_BgTex>(u"ZQI_PtclSysEffect_BgTex");
    RegisterEffect<ZQI_PtclSysEffect_ScrollTex>(u"ZQI_PtclSysEffect_ScrollTex");
    RegisterEffect<ZQI_PtclSysEffect_ForceGravitation>(u"ZQI_PtclSysEffect_ForceGravitation");
    RegisterEffect<ZQI_PtclSysEffect_ForceDrag>(u"ZQI_PtclSysEffect_ForceDrag");
    RegisterEffect<ZQI_PtclSysEffect_MotionLaw>(u"ZQI_PtclSysEffect_MotionLaw");
    RegisterEffect<ZQI_PtclSysEff_VariatorMF>(u"ZQI_PtclSysEff_VariatorMF");
    RegisterEffect<ZQI_PtclSysEff_Graph>(u"ZQI_PtclSysEff_Graph");
    RegisterEffect<ZQI_PtclSysEff_Gradient>(u"ZQI_PtclSysEff_Gradient");

    // Motion laws
    RegisterItem<ZQI_PtclSys_MotionLaw>(u"ZQI_PtclSys_MotionLaw");
    // Motion laws register as plain items. The ZQI_PtclSysEffect_MotionLaw entry above is a
    // separate, wrapped effect class.
    RegisterItem<ZQI_PtclSysMLaw_Kinematic>(u"ZQI_PtclSysMLaw_Kinematic");
    RegisterItem<ZQI_PtclSysMLaw_Vector>(u"ZQI_PtclSysMLaw_Vector");
    RegisterItem<ZQI_PtclSysMLaw_Normal>(u"ZQI_PtclSysMLaw_Normal");
    RegisterItem<ZQI_PtclSysMLaw_VelocityField>(u"ZQI_PtclSysMLaw_VelocityField");
    RegisterItem<ZQI_PtclSysMLaw_Loop>(u"ZQI_PtclSysMLaw_Loop");
    RegisterItem<ZQI_PtclSysMLaw_Centred>(u"ZQI_PtclSysMLaw_Centred");
    RegisterItem<ZQI_PtclSysMLaw_Radial>(u"ZQI_PtclSysMLaw_Radial");
    RegisterItem<ZQI_PtclSysMLaw_Spiral>(u"ZQI_PtclSysMLaw_Spiral");
    RegisterItem<ZQI_PtclSysMLCentred_Tunel>(u"ZQI_PtclSysMLCentred_Tunel");

    // Populations
    RegisterItem<ZQI_PtclSysPhys_RootPnt>(u"ZQI_PtclSysPhys_RootPnt");
    // This is the only entry with a second name, ZQI_PtclSysPhys_PntCloud; every other entry
    // leaves the second name at its default.
    RegisterItem<ZQI_PtclSysPhys_ConstPntGroup>(u"ZQI_PtclSysPhys_ConstPntGroup", u"ZQI_PtclSysPhys_PntCloud");
    RegisterItem<ZQI_PtclSysPhys_FixedSpots>(u"ZQI_PtclSysPhys_FixedSpots");
    RegisterItem<ZQI_PtclSysPhys_SourceFig>(u"ZQI_PtclSysPhys_SourceFig");
    RegisterItem<ZQI_PtclSysPhys_Lattice>(u"ZQI_PtclSysPhys_Lattice");
    RegisterItem<ZQI_PtclSysPhys_Track>(u"ZQI_PtclSysPhys_Track");
    RegisterItem<ZQI_PtclSysPhys_TrackPerspective>(u"ZQI_PtclSysPhys_TrackPerspective");
    RegisterItem<ZQI_PtclSysPhys_Swarm>(u"ZQI_PtclSysPhys_Swarm");
    RegisterItem<ZQI_PtclSysPhys_Flow>(u"ZQI_PtclSysPhys_Flow");

    // Trace lines, curves, text and exploding pictures
    RegisterItem<ZQI_PtclSysPhys_TraceLine>(u"ZQI_PtclSysPhys_TraceLine");
    RegisterItem<ZQI_PtclSysPhys_LineCurv>(u"ZQI_PtclSysPhys_LineCurv");
    RegisterItem<ZQI_PtclSysPhys_FractalCurv>(u"ZQI_PtclSysPhys_FractalCurv");
    RegisterItem<ZQI_PtclSysPhys_RandomCurv>(u"ZQI_PtclSysPhys_RandomCurv");
    RegisterItem<ZQI_PtclSysPhys_PerlinCurv>(u"ZQI_PtclSysPhys_PerlinCurv");
    // The text-type effects go through RegisterItem, so unlike the node effects they are not
    // wrapped in ZQI_PtclSysEffect.
    RegisterItem<ZQI_PtclSys_TxtTypeEffect_Fade>(u"ZQI_PtclSys_TxtTypeEffect_Fade");
    RegisterItem<ZQI_PtclSys_TxtTypeEffect_Slide>(u"ZQI_PtclSys_TxtTypeEffect_Slide");
    RegisterItem<ZQI_PtclSys_TxtTypeEffect_Zoom>(u"ZQI_PtclSys_TxtTypeEffect_Zoom");
    RegisterItem<ZQI_PtclSysPhys_Text>(u"ZQI_PtclSysPhys_Text");
    RegisterItem<ZQI_PtclSysPhys_CrawlingText>(u"ZQI_PtclSysPhys_CrawlingText");
    RegisterItem<ZQI_PtclSysPhys_ExplodingPic>(u"ZQI_PtclSysPhys_ExplodingPic");

    // Birth geometries
    RegisterItem<ZQI_PSSource_Group>(u"ZQI_PSSource_Group");
    // ZQI_PtclSys_Geometry itself has no entry; its header is read as a level inside the
    // registered geometries' records.
    RegisterItem<ZQI_PSGeometry_Point>(u"ZQI_PSGeometry_Point");
    RegisterItem<ZQI_PSGeometry_Trace>(u"ZQI_PSGeometry_Trace");
    RegisterItem<ZQI_PSGeometry_Swarm>(u"ZQI_PSGeometry_Swarm");
    RegisterItem<ZQI_PSGeomEmit_Point>(u"ZQI_PSGeomEmit_Point");
    RegisterItem<ZQI_PSGeomEmit_Sector>(u"ZQI_PSGeomEmit_Sector");
    RegisterItem<ZQI_PSGeomEmit_Rect>(u"ZQI_PSGeomEmit_Rect");
    RegisterItem<ZQI_PSGeomEmit_Field>(u"ZQI_PSGeomEmit_Field");
    // Circular's Read uses the header version. Version 1 records get no radial drift: the speed is
    // zeroed and the direction set to 0.
    RegisterItem<ZQI_PSGeomEmit_Circular>(u"ZQI_PSGeomEmit_Circular");
    RegisterItem<ZQI_PSGeomEmit_Stream>(u"ZQI_PSGeomEmit_Stream");
    RegisterItem<ZQI_PSGeomEmit_Line>(u"ZQI_PSGeomEmit_Line");
    RegisterItem<ZQI_PSGeomEmit_Path>(u"ZQI_PSGeomEmit_Path");
}
