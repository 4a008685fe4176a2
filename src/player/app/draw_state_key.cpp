/*
 * Names a show's draw-state record by hashing it with 64-bit FNV-1a into sixteen hex digits. A
 * show held in memory is named from its length and a sample of its bytes. A project file is named
 * from its absolute path, size and last write time, without reading its contents.
 */
#include "player/app/draw_state_key.h"

#include <cstdio>
#include <span>
#include <system_error>

#include "platform/d3d9/draw_state_record.h"

namespace {

// Bytes of the show hashed at most: enough to tell shows apart, and quick at any size.
constexpr std::size_t kSampledBytes = 1u << 16;

// Hashes what is added, in order.
struct KeyHash {
    std::uint64_t hash = d3d9gl::kFnv1a64Basis;
    void Add(const void* data, std::size_t size)
    {
        // Each call continues from the current hash, so the same values added in another order
        // give another key.
        hash = d3d9gl::Fnv1a64(std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size), hash);
    }
    void Add(std::uint64_t value) { Add(&value, sizeof value); }
    std::string Hex() const
    {
        char text[17];
        // Sixteen zero-padded hex digits plus the terminating null exactly fill text.
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }
};

}  // namespace

std::string DrawStateKeyOfBytes(const std::uint8_t* data, std::size_t size)
{
    KeyHash fnv;
    fnv.Add(std::uint64_t(size));
    // For 1 MiB, step is 1048576 / 65536 = 16, so 65536 bytes are hashed; a show of 65536 bytes or
    // fewer is hashed in full.
    const std::size_t step = size > kSampledBytes ? size / kSampledBytes : 1;
    for (std::size_t i = 0; data && i < size; i += step) fnv.Add(&data[i], 1);
    return fnv.Hex();
}

std::string DrawStateKeyOfFile(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    // An empty key makes the player neither load nor save a draw-state cache.
    if (error) return {};
    const std::uintmax_t size = std::filesystem::file_size(absolute, error);
    if (error) return {};
    const auto changed = std::filesystem::last_write_time(absolute, error);
    if (error) return {};
    KeyHash fnv;
    const std::string path = absolute.string();
    fnv.Add(path.data(), path.size());
    fnv.Add(std::uint64_t(size));
    fnv.Add(std::uint64_t(changed.time_since_epoch().count()));
    return fnv.Hex();
}
