#include "sprites/generator_readers.h"

#include "framework/archive/registration.h"

void RegisterGeneratorReaders()
{
    // One line per class, grouped by family.
}
