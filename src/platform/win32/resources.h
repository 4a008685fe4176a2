#pragma once
// Module resources: the executable's own table and resource modules loaded as data.
#include <span>

#include "platform/win32/win_types.h"

inline LPWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCWSTR key) { return (reinterpret_cast<std::uintptr_t>(key) >> 16) == 0; }

inline const LPCWSTR RT_ICON = MAKEINTRESOURCEW(3);
inline const LPCWSTR RT_STRING = MAKEINTRESOURCEW(6);
inline const LPCWSTR RT_RCDATA = MAKEINTRESOURCEW(10);
inline const LPCWSTR RT_GROUP_ICON = MAKEINTRESOURCEW(14);

constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

// Installs the bytes of the executable's own resource module (a PE image); they must
// live as long as the process. Until then the executable has no resources.
void SetExecutableResources(std::span<const BYTE> module);

// A null name gives the executable's handle; named modules are not tracked.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// Loads a module file's resources as data, never as code: without one of the data-file
// flags the answer is null. The path is a stored Windows path, found beside the program
// or beside the project (win32::FindModuleFile).
HMODULE LoadLibraryExW(LPCWSTR path, void* reservedFile, DWORD flags);
BOOL FreeLibrary(HMODULE module);

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Copies string `id` of the string table (at most max - 1 units and a terminator) and
// returns its length; with max 0 stores a read-only pointer to the text in *buffer.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max);
