#pragma once
// Stored paths are Windows paths (backslashes, drive letters, any case). This is the one
// place that turns them into Linux files; callers keep the stored text as their key.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/win32/win_types.h"

namespace win32 {

// The existing regular file a stored path names, looked up case-insensitively per
// component. A relative path is taken from `base`. An absolute Windows path (drive
// letter, UNC share, or a leading separator) names a folder of the machine the project
// was made on: it is first tried from the root as it stands, then its trailing
// components are tried under `base`, longest first, so "C:\show\img\a.png" finds
// base/show/img/a.png, base/img/a.png or base/a.png.
std::optional<std::filesystem::path> ResolveWindowsPath(std::u16string_view stored,
                                                        const std::filesystem::path& base);

// The folder relative stored paths start from: the folder of the project being played.
// Until one is set, the current folder.
void SetProjectFolder(const std::filesystem::path& folder);
std::filesystem::path ProjectFolder();
// The folder of the running program.
std::filesystem::path ExecutableFolder();

// A stored path resolved from the project folder.
std::optional<std::filesystem::path> ResolveStoredPath(std::u16string_view stored);

// The file of a resource module: looked up beside the program, then beside the project.
std::optional<std::filesystem::path> FindModuleFile(std::u16string_view stored);

}  // namespace win32

// The file-name part of a path: after the last '\', '/' or ':'; the path itself when
// it has none.
LPCWSTR PathFindFileNameW(LPCWSTR path);
