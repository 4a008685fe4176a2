#pragma once
// Resource modules named by links, loaded as data files (never as code), and the resources
// found in them or in the player's own executable.
#include <cstdint>
#include <span>

#include "framework/archive/records.h"
#include "framework/zqi_string.h"
#include "platform/win32/resources.h"

// The type under which modules and the executable keep images, image packs, stored
// texture sets and meshes.
inline constexpr LPCWSTR kImageResourceType = u"DDS";

// The module at path, loaded once per file name for the whole process; null when it cannot
// be loaded (nothing is recorded then, so a later call tries again).
HMODULE LoadDataModuleCached(const zqi_string& path);
// Frees every module the cache holds, so that the next call finds each file afresh. Handles
// given out before become invalid: only for when no document holds one (a test that pointed
// the project folder at other modules, once its document is gone).
void FreeCachedDataModules();
// The bytes of resource id of type in module (null: the executable); empty when it is
// missing or cannot be loaded.
std::span<const BYTE> FindModuleResource(HMODULE module, WORD id, LPCWSTR type);
// The record's bytes become a copy of its module's "DDS" resource of its id, else of its
// RT_RCDATA resource; false, with the bytes kept, when neither is found. A module that
// cannot be loaded as data is searched as the executable.
bool LoadRecordFromModule(ResourceFileRecord& record);
