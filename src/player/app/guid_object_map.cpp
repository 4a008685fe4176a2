#include "player/app/guid_object_map.h"

namespace {

// Zero before any static object is made, so a lookup from another file's static
// initialisation sees no map rather than one not yet constructed.
GuidObjectMap* g_map = nullptr;

struct GuidObjectMapOwner {
    GuidObjectMap map;
    GuidObjectMapOwner() { g_map = &map; }
    ~GuidObjectMapOwner() { g_map = nullptr; }
} g_owner;

}  // namespace

GuidObjectMap* TheGuidObjectMap() { return g_map; }
