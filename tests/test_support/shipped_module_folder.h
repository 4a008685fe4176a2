#pragma once
// Makes the module the build writes beside the player ("vantorix.dll", as projects name it)
// reachable while the holder lives. Afterwards the folder before is back and the modules
// loaded meanwhile are let go, so the tests that run later in the same process find only what
// their own folder holds. Declare it before the document it serves: it must outlive it.
#include <filesystem>

#include "platform/win32/windows_paths.h"
#include "player/resources/module_resources.h"

class ShippedModuleFolder {
public:
    ShippedModuleFolder() : previous_(win32::ProjectFolder()) { win32::SetProjectFolder(MORVELIN_BINARY_DIR "/src"); }
    ~ShippedModuleFolder()
    {
        win32::SetProjectFolder(previous_);
        FreeCachedDataModules();
    }
    ShippedModuleFolder(const ShippedModuleFolder&) = delete;
    ShippedModuleFolder& operator=(const ShippedModuleFolder&) = delete;

private:
    std::filesystem::path previous_;
};
