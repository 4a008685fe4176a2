#pragma once
// The process-wide map from a runtime object's GUID to the runtime object. Runtime objects
// add themselves under their description's GUID and remove themselves when destroyed;
// link targets, dependent time lines and effects that follow another object look them up.
#include <map>

#include "platform/win32/guid.h"

class DS_ABObj;

// Keys are ordered by the GUID's 16 bytes in memory order (GUID's own ordering).
using GuidObjectMap = std::map<GUID, DS_ABObj*>;

// The map, made before the program's entry runs and destroyed at exit; null outside that
// span (while other static objects are made or destroyed), when callers skip it.
GuidObjectMap* TheGuidObjectMap();
