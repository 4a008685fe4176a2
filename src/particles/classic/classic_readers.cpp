#include "particles/classic/classic_readers.h"

#include "framework/archive/registration.h"

void RegisterClassicParticleReaders()
{
    // One line per class, grouped by family.
}
