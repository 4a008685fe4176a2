#include "sprites/sprite_readers.h"

#include "framework/archive/registration.h"

void RegisterSpriteReaders()
{
    // One line per class, grouped by family.
}
