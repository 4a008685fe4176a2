/*
 * Emulates the Win32 module and resource calls over PE images held in memory. Each HINSTANCE__
 * wraps one win32::ResourceImage. The executable's instance is a function-local static that
 * SetExecutableResources fills, while LoadLibraryExW reads a module file into a heap instance that
 * FreeLibrary deletes. FindResourceW hands out a pointer to a directory entry inside the image as
 * the HRSRC, and LoadResource and SizeofResource turn that entry back into the data span, so all
 * three must be given the same module. LoadStringW chains these calls to read one string from a
 * string-table block.
 */
#include "platform/win32/resources.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/win32/pe_resources.h"
#include "platform/win32/windows_paths.h"

struct HINSTANCE__ {
    win32::ResourceImage image;
};

namespace {

HINSTANCE__& Executable()
{
    static HINSTANCE__ executable;
    return executable;
}

// A null module means the executable, so calls with a null HMODULE search the table installed by
// SetExecutableResources.
HINSTANCE__& ModuleOrExecutable(HMODULE module) { return module ? *module : Executable(); }

// A module file larger than this is refused rather than read into memory.
constexpr std::uintmax_t kMaxModuleBytes = std::uintmax_t(256) << 20;

}  // namespace

void SetExecutableResources(std::span<const BYTE> module) { Executable().image.Open(module); }

// Any non-null name gives null: only the executable's own instance exists without a load.
HMODULE GetModuleHandleW(LPCWSTR moduleName) { return moduleName ? nullptr : &Executable(); }

HMODULE LoadLibraryExW(LPCWSTR path, void*, DWORD flags)
{
    constexpr DWORD kDataFlags =
        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE;
    // Only loads as data are supported, so a call without a data-file flag fails here before
    // touching the file.
    if (!path || !(flags & kDataFlags)) return nullptr;
    const std::optional<std::filesystem::path> file = win32::FindModuleFile(path);
    if (!file) return nullptr;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*file, error);
    if (error || size > kMaxModuleBytes) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return nullptr;
    auto module = std::make_unique<HINSTANCE__>();
    // The instance owns the bytes; if OpenCopy fails, the unique_ptr frees the instance on return.
    if (!module->image.OpenCopy(std::move(bytes))) return nullptr;
    return module.release();
}

BOOL FreeLibrary(HMODULE module)
{
    // The executable's instance is static storage and must not reach delete.
    if (!module || module == &Executable()) return FALSE;
    delete module;
    return TRUE;
}

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (!name || !type) return nullptr;
    const BYTE* entry = ModuleOrExecutable(module).image.FindEntry(win32::ResourceKey::From(type),
                                                                   win32::ResourceKey::From(name));
    return reinterpret_cast<HRSRC>(const_cast<BYTE*>(entry));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    auto data = ModuleOrExecutable(module).image.DataOf(reinterpret_cast<const BYTE*>(resource));
    return data.empty() ? nullptr : const_cast<BYTE*>(data.data());
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    return static_cast<DWORD>(ModuleOrExecutable(module).image.DataOf(reinterpret_cast<const BYTE*>(resource)).size());
}

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int max)
{
    if (!buffer || max < 0) return 0;
    // Strings live in blocks of sixteen, each a 16-bit length and that many units.
    HRSRC block = FindResourceW(instance, MAKEINTRESOURCEW(static_cast<WORD>((id >> 4) + 1)), RT_STRING);
    const auto* bytes = static_cast<const BYTE*>(LoadResource(instance, block));
    size_t at = 0, length = 0;
    if (!bytes || !win32::FindStringInBlock({bytes, SizeofResource(instance, block)}, id & 15, at, length)) {
        if (max > 0) buffer[0] = 0;
        return 0;
    }
    if (max == 0) {
        *reinterpret_cast<LPCWSTR*>(buffer) = reinterpret_cast<LPCWSTR>(bytes + at);
        return static_cast<int>(length);
    }
    const size_t copied = std::min(length, size_t(max) - 1);
    for (size_t i = 0; i < copied; ++i) {
        // Each unit is built little-endian from a byte pair, so the resource data need not be
        // aligned for WCHAR.
        buffer[i] = static_cast<WCHAR>(bytes[at + 2 * i] | (bytes[at + 2 * i + 1] << 8));
    }
    buffer[copied] = 0;
    return static_cast<int>(copied);
}
