/*
 * Walks the chunk list of an in-memory RIFF WAVE and keeps the first "fmt " and first "data"
 * chunks, checking each size against the bytes left before reading. end is the lesser of the
 * stated RIFF end and the buffer size. at never passes end, so end - at and end - body cannot
 * underflow.
 */
#include "platform/media/riff_wave.h"

#include <algorithm>
#include <cstring>

namespace {

// Little-endian whatever the host order.
std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsTag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

}  // namespace

std::optional<RiffWave> ParseRiffWave(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !IsTag(bytes.data(), "RIFF") || !IsTag(bytes.data() + 8, "WAVE")) return std::nullopt;
    const std::uint64_t riffSize = ReadLe32(bytes.data() + 4);
    // Fewer than 4 bytes cannot even hold the "WAVE" tag.
    if (riffSize < 4) return std::nullopt;
    // 64-bit, so 8 plus a stored size of 0xFFFFFFFF cannot wrap.
    const std::uint64_t end = std::min<std::uint64_t>(8 + riffSize, bytes.size());

    RiffWave wave;
    bool haveFormat = false;
    bool haveData = false;
    std::uint64_t at = 12;
    while (end - at >= 8 && !(haveFormat && haveData)) {
        const std::uint8_t* header = bytes.data() + at;
        const std::uint64_t size = ReadLe32(header + 4);
        const std::uint64_t body = at + 8;
        // E.g. end 100, body 40, size 70: 70 > 60, refused.
        if (size > end - body) return std::nullopt;
        if (!haveFormat && IsTag(header, "fmt ")) {
            if (size < 16) return std::nullopt;
            // Copies at most sizeof(WAVEFORMATEX), so a longer fmt chunk is cut short.
            std::memcpy(&wave.format, bytes.data() + body, std::min<std::uint64_t>(size, sizeof(WAVEFORMATEX)));
            haveFormat = true;
        } else if (!haveData && IsTag(header, "data")) {
            wave.data = bytes.subspan(body, size);
            haveData = true;
        }
        // Chunks start on even offsets: an odd size is followed by one pad byte.
        at = std::min(end, body + size + (size & 1));
    }
    // A zero byte rate is refused.
    if (!haveFormat || !haveData || wave.format.nAvgBytesPerSec == 0) return std::nullopt;
    return wave;
}
