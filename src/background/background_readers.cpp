#include "background/background_readers.h"

#include "background/effects/waves_fx.h"
#include "framework/archive/registration.h"

void RegisterBackgroundReaders()
{
    // One line per class, grouped by family.

    // DS_IOF_Item
    RegisterReader<DS_WavesFX>(u"DS_WavesFX");
}
