/*
 * Keeps resource modules loaded as data files in a process-wide table keyed by file name, and
 * pulls resource bytes out of them or out of the executable.
 */
#include "player/resources/module_resources.h"

#include <map>

#include "platform/win32/windows_paths.h"

namespace {

std::map<zqi_string, HMODULE>& CachedModules()
{
    // Modules stay loaded until they are let go, so the table is never destroyed: a table
    // taken down at exit would leave the modules it held unreachable.
    static auto& modules = *new std::map<zqi_string, HMODULE>;
    return modules;
}

}  // namespace

HMODULE LoadDataModuleCached(const zqi_string& path)
{
    std::map<zqi_string, HMODULE>& modules = CachedModules();
    // Keyed by file name alone: a\fx.dll and b\fx.dll share whichever was loaded first.
    const zqi_string name = PathFindFileNameW(path.c_str());
    if (auto it = modules.find(name); it != modules.end()) return it->second;
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE);
    if (module) modules.emplace(name, module);
    return module;
}

void FreeCachedDataModules()
{
    // Each module is freed before the table is emptied, so no module stays loaded without an
    // entry.
    for (auto& [name, module] : CachedModules()) FreeLibrary(module);
    CachedModules().clear();
}

std::span<const BYTE> FindModuleResource(HMODULE module, WORD id, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    // A resource that fails to load or lock gives empty bytes, like a missing one.
    if (!bytes) return {};
    return {bytes, SizeofResource(module, found)};
}

bool LoadRecordFromModule(ResourceFileRecord& record)
{
    HMODULE module = LoadDataModuleCached(record.moduleName);
    const WORD id = static_cast<WORD>(record.resourceId & 0xFFFF);
    // The image type is tried first, so a module with both kinds under one id gives its image
    // resource.
    for (LPCWSTR type : {kImageResourceType, RT_RCDATA}) {
        const std::span<const BYTE> bytes = FindModuleResource(module, id, type);
        if (bytes.empty()) continue;
        record.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        return true;
    }
    return false;
}
