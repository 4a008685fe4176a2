#include "objects/object_readers.h"

#include "framework/archive/registration.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "objects/sprite_text.h"
#include "objects/text_2d.h"

void RegisterSceneObjectReaders()
{
    // One line per class, grouped by family.

    // 3D mesh objects
    RegisterReader<DS_ButterflyConstructor>(u"DS_ButterflyConstructor");
    RegisterReader<DS_ClockConstructor>(u"DS_ClockConstructor");

    // Sprite text
    RegisterReader<DS_StaticTextConstructor>(u"DS_StaticTextConstructor");
    RegisterReader<DS_ScrollingTextConstructor>(u"DS_ScrollingTextConstructor");
    RegisterReader<DS_TextLinkConstructor>(u"DS_TextLinkConstructor");

    // 2D text
    RegisterReader<ZQI_2DTex>(u"ZQI_2DTex");
}
