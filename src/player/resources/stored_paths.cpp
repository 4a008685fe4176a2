/*
 * Resolves a stored project path through the platform layer, then reads the file's modification
 * time or its whole contents. A path that does not resolve, or a file-system error, gives 0 or a
 * released buffer rather than an error.
 */
#include "player/resources/stored_paths.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/win32/windows_paths.h"

std::int64_t StoredFileModificationTime(const zqi_string& path)
{
    const auto file = win32::ResolveStoredPath(path);
    if (!file) return 0;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(*file, error);
    if (error) return 0;
    // file_clock has its own epoch, so the time is converted to the system clock before counting
    // seconds since 1970.
    const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since1970).count();
}

void ReadWholeFile(const zqi_string& path, SharedByteBuffer& bytes)
{
    bytes.Release();
    const auto file = win32::ResolveStoredPath(path);
    if (!file) return;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*file, error);
    // Pictures are far smaller; a larger file is not read into memory.
    if (error || size > 0x7FFFFFFFu) return;
    std::ifstream in(*file, std::ios::binary);
    SharedByteBuffer read;
    read.Allocate(static_cast<std::uint32_t>(size));
    if (size != 0 && !in.read(reinterpret_cast<char*>(read.Data()), static_cast<std::streamsize>(size))) return;
    // bytes is replaced only after a complete read, so a short read leaves it released as it was
    // at the start.
    bytes = read;
}
