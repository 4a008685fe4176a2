// The draw-state record's file, in the user's cache folder beside the renderer's own cache.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/d3d9/draw_rehearsal.h"

namespace d3d9gl {

namespace {

// A record is a few hundred kilobytes at most; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxRecordFileBytes = 64u << 20;

std::filesystem::path CacheFile(const std::string& key)
{
    std::filesystem::path folder;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache == '/') {
        folder = cache;
    } else if (home && *home == '/') {
        folder = std::filesystem::path(home) / ".cache";
    } else {
        return {};
    }
    return folder / "morvelin" / ("draw-states-" + key + ".bin");
}

} // namespace

void LoadDrawStateCache(IDirect3DDevice9* device, const std::string& key)
{
    const std::filesystem::path file = CacheFile(key);
    std::error_code error;
    if (file.empty() || !device) return;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxRecordFileBytes) return;
    // Read as long as it was when measured: a file still growing is not read past that.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (in.bad()) return;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    LoadDrawStates(device, bytes);
}

void SaveDrawStateCache(IDirect3DDevice9* device, const std::string& key)
{
    const std::filesystem::path file = CacheFile(key);
    if (file.empty()) return;
    const std::vector<std::uint8_t> bytes = ChangedDrawStates(device);
    if (bytes.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return;
    // Written aside and renamed into place, so that a player reading it meanwhile, or a run
    // stopped halfway, never meets half a record.
    std::filesystem::path part = file;
    part += ".part-" + std::to_string(getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, error);
            return;
        }
    }
    std::filesystem::rename(part, file, error);
    if (error) std::filesystem::remove(part, error);
}

} // namespace d3d9gl
