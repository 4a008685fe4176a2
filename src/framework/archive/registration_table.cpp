#include "framework/archive/registration.h"

void RegisterAllReaders()
{
    // One line per class, grouped by family, e.g.
    //     RegisterReader<ZQI_VGraph_Const, ZQI_VGraph>(u"ZQI_VGraph_Const");
}
