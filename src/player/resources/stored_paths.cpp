#include "player/resources/stored_paths.h"

#include <chrono>
#include <fstream>

#include "platform/win32/text_encoding.h"

std::filesystem::path StoredPathToFile(const zqi_string& path) { return std::filesystem::path(Utf16ToUtf8(path)); }

std::int64_t StoredFileModificationTime(const zqi_string& path)
{
    std::error_code error;
    if (path.empty()) return 0;
    const auto written = std::filesystem::last_write_time(StoredPathToFile(path), error);
    if (error) return 0;
    const auto since1970 = std::chrono::file_clock::to_sys(written).time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(since1970).count();
}

void ReadWholeFile(const zqi_string& path, SharedByteBuffer& bytes)
{
    bytes.Release();
    std::error_code error;
    const std::filesystem::path file = StoredPathToFile(path);
    if (path.empty() || !std::filesystem::is_regular_file(file, error)) return;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Pictures are far smaller; a larger file is not read into memory.
    if (error || size > 0x7FFFFFFFu) return;
    std::ifstream in(file, std::ios::binary);
    SharedByteBuffer read;
    read.Allocate(static_cast<std::uint32_t>(size));
    if (size != 0 && !in.read(reinterpret_cast<char*>(read.Data()), static_cast<std::streamsize>(size))) return;
    bytes = read;
}
