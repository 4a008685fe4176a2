#include "player/app/draw_state_key.h"

#include <cstdio>
#include <system_error>

namespace {

// Bytes of the show hashed at most: enough to tell shows apart, and quick at any size.
constexpr std::size_t kSampledBytes = 1u << 16;

struct Fnv1a64 {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    void Add(std::uint64_t value) { Add(&value, sizeof value); }
    std::string Hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return text;
    }
};

}  // namespace

std::string DrawStateKeyOfBytes(const std::uint8_t* data, std::size_t size)
{
    Fnv1a64 fnv;
    fnv.Add(std::uint64_t(size));
    const std::size_t step = size > kSampledBytes ? size / kSampledBytes : 1;
    for (std::size_t i = 0; data && i < size; i += step) fnv.Add(&data[i], 1);
    return fnv.Hex();
}

std::string DrawStateKeyOfFile(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) return {};
    const std::uintmax_t size = std::filesystem::file_size(absolute, error);
    if (error) return {};
    const auto changed = std::filesystem::last_write_time(absolute, error);
    if (error) return {};
    Fnv1a64 fnv;
    const std::string path = absolute.string();
    fnv.Add(path.data(), path.size());
    fnv.Add(std::uint64_t(size));
    fnv.Add(std::uint64_t(changed.time_since_epoch().count()));
    return fnv.Hex();
}
