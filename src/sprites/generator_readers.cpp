#include "sprites/generator_readers.h"

#include "framework/archive/registration.h"
#include "sprites/generators/animated_font.h"
#include "sprites/generators/aurora.h"
#include "sprites/generators/bling.h"
#include "sprites/generators/custom_air_brush.h"
#include "sprites/generators/falling_stars.h"
#include "sprites/generators/firework.h"
#include "sprites/generators/lightning.h"
#include "sprites/generators/plant.h"
#include "sprites/generators/radial_rays.h"
#include "sprites/generators/smoke.h"
#include "sprites/generators/twinkling_stars.h"

void RegisterGeneratorReaders()
{
    // One line per class, grouped by family.

    // Texture generators
    RegisterReader<DS_FallingStars>(u"DS_FallingStars");

    // Air brushes (the air-brush level itself is never stored alone)
    RegisterReader<DS_CustomAirBrush>(u"DS_CustomAirBrush");
    RegisterReader<DS_TwinklingStars>(u"DS_TwinklingStars");
    RegisterReader<DS_Bling>(u"DS_Bling");
    RegisterReader<DS_Aurora>(u"DS_Aurora");

    // Anchored generators: animated letters, a swaying plant, a fan of rays
    RegisterReader<DS_AnimatedFont>(u"DS_AnimatedFont");
    RegisterReader<DS_Plant>(u"DS_Plant");
    RegisterReader<DS_RadialRays>(u"DS_RadialRays");

    // Origin and string generators (their branch levels are never stored alone)
    RegisterReader<DS_Smoke>(u"DS_Smoke");
    RegisterReader<DS_FireworkSimple>(u"DS_FireworkSimple");
    RegisterReader<DS_LightningGN>(u"DS_LightningGN");
}
