#pragma once
#include "framework/zqi_string.h"

// The part of a Windows path after its last backslash; empty when there is none. Forward
// slashes are not separators.
zqi_string GetFileNameFromPath(const zqi_string& path);
