#include "sprites/sprite_readers.h"

#include "framework/archive/registration.h"
#include "sprites/discharge_fx.h"
#include "sprites/explosion_fx.h"
#include "sprites/flow_constructor.h"

void RegisterSpriteReaders()
{
    // One line per class, grouped by family.

    // Flow sprites
    RegisterReader<DS_FlowConstructor>(u"DS_FlowConstructor");
    RegisterReader<DS_RainConstructor>(u"DS_RainConstructor");

    // Discharge bolt and explosion
    RegisterReader<DS_DischargeFXConstructor>(u"DS_DischargeFXConstructor");
    RegisterReader<DS_ExplosionConstructor>(u"DS_ExplosionConstructor");
}
