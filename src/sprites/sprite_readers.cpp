/*
 * Registers a reader for each sprite control class under its class name. For the classes whose
 * Save is shown, this is the same name they write as their header, so an archive can build the
 * right class from the name it reads.
 */
#include "sprites/sprite_readers.h"

#include "framework/archive/registration.h"
#include "sprites/discharge_fx.h"
#include "sprites/drifting_sprites.h"
#include "sprites/explosion_fx.h"
#include "sprites/flash_sprites.h"
#include "sprites/flow_constructor.h"
#include "sprites/grass_constructor.h"
#include "sprites/static_sprites.h"
#include "sprites/swimming_sprites.h"

void RegisterSpriteReaders()
{
    // One line per class, grouped by family.

    // Flow sprites
    RegisterReader<DS_FlowConstructor>(u"DS_FlowConstructor");
    RegisterReader<DS_RainConstructor>(u"DS_RainConstructor");

    // Discharge bolt and explosion
    RegisterReader<DS_DischargeFXConstructor>(u"DS_DischargeFXConstructor");
    RegisterReader<DS_ExplosionConstructor>(u"DS_ExplosionConstructor");

    // Drifting, swimming and flashing sprites
    RegisterReader<DS_GodRayConstructor>(u"DS_GodRayConstructor");
    RegisterReader<DS_SparkleConstructor>(u"DS_SparkleConstructor");
    RegisterReader<DS_FogConstructor>(u"DS_FogConstructor");
    RegisterReader<DS_FishConstructor>(u"DS_FishConstructor");
    RegisterReader<DS_GhostConstructor>(u"DS_GhostConstructor");
    RegisterReader<DS_BirdConstructor>(u"DS_BirdConstructor");
    RegisterReader<DS_LightingConstructor>(u"DS_LightingConstructor");

    // Anchored sprites
    RegisterReader<DS_GrassConstructor>(u"DS_GrassConstructor");
    RegisterReader<DS_StatObjConstructor>(u"DS_StatObjConstructor");
    // A flower or discharge also writes a DS_StatObjConstructor header inside its own; its Read
    // consumes that inner header directly and passes it on to the parent's Read.
    RegisterReader<DS_FlowerConstructor>(u"DS_FlowerConstructor");
    RegisterReader<DS_DischargeConstructor>(u"DS_DischargeConstructor");
}
