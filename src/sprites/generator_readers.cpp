#include "sprites/generator_readers.h"

#include "framework/archive/registration.h"
#include "sprites/generators/falling_stars.h"

void RegisterGeneratorReaders()
{
    // One line per class, grouped by family.

    // Texture generators
    RegisterReader<DS_FallingStars>(u"DS_FallingStars");
}
