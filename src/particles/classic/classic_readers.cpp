/*
 * Registers every classic particle system class, each under a name string written the same as its
 * class name. The function has no conditions, so one call registers all 29 classes; the blank
 * lines only group them.
 */
#include "particles/classic/classic_readers.h"

#include "framework/archive/registration.h"
#include "particles/classic/brown_animation.h"
#include "particles/classic/burst_presets.h"
#include "particles/classic/field_system.h"
#include "particles/classic/firefly.h"
#include "particles/classic/growing_sliding_lines.h"
#include "particles/classic/particle_path.h"
#include "particles/classic/particle_trace.h"
#include "particles/classic/rain_on_glass.h"
#include "particles/classic/ray_of_light.h"
#include "particles/classic/shooting_line.h"
#include "particles/classic/splash_presets.h"
#include "particles/classic/stream_presets.h"
#include "particles/classic/through_space.h"
#include "particles/classic/waving_line.h"

void RegisterClassicParticleReaders()
{
    // One line per class, grouped by family.
    RegisterReader<ZQI_ThroughSpaceCtrl>(u"ZQI_ThroughSpaceCtrl");

    RegisterReader<ZQI_BurstPtclSys>(u"ZQI_BurstPtclSys");
    RegisterReader<ZQI_FontainPtclSys>(u"ZQI_FontainPtclSys");
    RegisterReader<DS_PtclFire>(u"DS_PtclFire");
    RegisterReader<DS_WaterJet>(u"DS_WaterJet");
    RegisterReader<DS_LightBeams>(u"DS_LightBeams");
    RegisterReader<DS_PtclSmoke>(u"DS_PtclSmoke");
    RegisterReader<DS_PtclFireStream>(u"DS_PtclFireStream");

    RegisterReader<ZQI_SplashPtclSys>(u"ZQI_SplashPtclSys");
    RegisterReader<ZQI_SprayPtclSys>(u"ZQI_SprayPtclSys");
    RegisterReader<DS_PtclFog>(u"DS_PtclFog");
    RegisterReader<DS_BokehLights>(u"DS_BokehLights");
    RegisterReader<DS_PtclSmoke3>(u"DS_PtclSmoke3");
    RegisterReader<DS_Shimmer>(u"DS_Shimmer");

    RegisterReader<DS_StreamPtclSys>(u"DS_StreamPtclSys");
    RegisterReader<DS_PtclSmoke2>(u"DS_PtclSmoke2");
    RegisterReader<ZQI_VortexPtclSys>(u"ZQI_VortexPtclSys");

    RegisterReader<ZQI_FieldPtclSys>(u"ZQI_FieldPtclSys");

    RegisterReader<DS_RainOnGlass>(u"DS_RainOnGlass");
    RegisterReader<DS_RayOfLight>(u"DS_RayOfLight");

    RegisterReader<ZQI_ParticlePath>(u"ZQI_ParticlePath");
    RegisterReader<ZQI_ParticleTrace>(u"ZQI_ParticleTrace");
    RegisterReader<ZQI_BrownAnimation>(u"ZQI_BrownAnimation");
    RegisterReader<ZQI_Firefly>(u"ZQI_Firefly");

    RegisterReader<ZQI_GrovingLine>(u"ZQI_GrovingLine");
    RegisterReader<ZQI_SlidingLine>(u"ZQI_SlidingLine");
    RegisterReader<ZQI_ShootingLine>(u"ZQI_ShootingLine");
    RegisterReader<ZQI_Tears>(u"ZQI_Tears");
    RegisterReader<ZQI_WavingLine>(u"ZQI_WavingLine");
}
