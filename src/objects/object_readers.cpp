#include "objects/object_readers.h"

#include "framework/archive/registration.h"

void RegisterSceneObjectReaders()
{
    // One line per class, grouped by family.
}
