#include "particles/classic/classic_readers.h"

#include "framework/archive/registration.h"
#include "particles/classic/through_space.h"

void RegisterClassicParticleReaders()
{
    // One line per class, grouped by family.
    RegisterReader<ZQI_ThroughSpaceCtrl>(u"ZQI_ThroughSpaceCtrl");
}
