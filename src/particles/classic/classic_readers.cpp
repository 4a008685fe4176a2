#include "particles/classic/classic_readers.h"

#include "framework/archive/registration.h"
#include "particles/classic/burst_presets.h"
#include "particles/classic/through_space.h"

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
}
