#pragma once
// A RIFF "WAVE" file held in memory, read without trusting any stored size: every chunk must
// fit in the bytes left, "fmt " is read by its own size (16 bytes and up; the rest of the
// 18-byte format stays 0), a format of 0 bytes per second is refused.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/media/dsound.h"

struct RiffWave {
    WAVEFORMATEX format{};
    // Inside the bytes given to ParseRiffWave, which must outlive it.
    std::span<const std::uint8_t> data;
};

// The first "fmt " and the first "data" chunk of the RIFF chunk; nothing when either is
// missing, a chunk runs past the end of the RIFF chunk or of the bytes, or the byte rate is 0.
// A RIFF size larger than the bytes is taken as the bytes (files written while streaming).
std::optional<RiffWave> ParseRiffWave(std::span<const std::uint8_t> bytes);
