#include "background/background_readers.h"

#include "framework/archive/registration.h"

void RegisterBackgroundReaders()
{
    // One line per class, grouped by family.
}
