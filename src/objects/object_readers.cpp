/*
 * Registers an archive reader for each scene object class of the 3D mesh, sprite text, 2D text, 3D
 * text, single picture and picture animation families, keyed by a class name. The function keeps
 * no state and is meant to be called once, before any archive holding these objects is read.
 */
#include "objects/object_readers.h"

#include "framework/archive/registration.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "objects/mesh_array.h"
#include "objects/path_picture.h"
#include "objects/picture_animations.h"
#include "objects/picture_text.h"
#include "objects/single_picture.h"
#include "objects/sprite_text.h"
#include "objects/text_2d.h"
#include "objects/text_3d.h"

// Each key must match, letter for letter, the name its class writes in its own header:
// DS_PathAnimtion and ZQI_SigleObjectPath write exactly these spellings in their Save, so neither
// side can be renamed alone.
void RegisterSceneObjectReaders()
{
    // One line per class, grouped by family.

    // 3D mesh objects
    RegisterReader<DS_ButterflyConstructor>(u"DS_ButterflyConstructor");
    RegisterReader<DS_ClockConstructor>(u"DS_ClockConstructor");
    RegisterReader<DS_3D_in_2D_array_Constructor>(u"DS_3D_in_2D_array_Constructor");

    // Sprite text
    RegisterReader<DS_StaticTextConstructor>(u"DS_StaticTextConstructor");
    RegisterReader<DS_ScrollingTextConstructor>(u"DS_ScrollingTextConstructor");
    RegisterReader<DS_TextLinkConstructor>(u"DS_TextLinkConstructor");

    // 2D text
    RegisterReader<ZQI_2DTex>(u"ZQI_2DTex");

    // 3D text
    RegisterReader<ZQI_3DTex>(u"ZQI_3DTex");

    // Single pictures and picture text
    RegisterReader<ZQI_StaticObject>(u"ZQI_StaticObject");
    RegisterReader<DS_StaticText>(u"DS_StaticText");
    RegisterReader<DS_ScrollingTex>(u"DS_ScrollingTex");
    RegisterReader<DS_TextLink>(u"DS_TextLink");

    // Pictures along paths and picture animations
    RegisterReader<ZQI_SigleObjectPath>(u"ZQI_SigleObjectPath");
    RegisterReader<DS_PathAnimtion>(u"DS_PathAnimtion");
    RegisterReader<DS_StaticAnimation>(u"DS_StaticAnimation");
    RegisterReader<DS_BrownAnimation>(u"DS_BrownAnimation");
}
