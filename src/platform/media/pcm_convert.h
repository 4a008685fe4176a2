#pragma once
// Wave data in the mixer's format. Sounds are converted once, when they are made, and the
// result is bounded so that hostile sizes or rates cannot ask for unbounded memory.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/media/dsound.h"

namespace media {

// The most bytes a sound may take once converted (about 25 minutes of 44.1 kHz stereo).
constexpr std::uint64_t kMaxConvertedBytes = 256ull << 20;

// The most a sound is stretched to reach the mixer's rate: 16 times, so sounds of at least
// 2 757 samples a second. Lower rates are what no recording uses, but a small file at 100 Hz
// would expand 441 times and cost seconds of resampling.
constexpr std::uint32_t kMaxUpsampling = 16;
// True when a sound of `rate` samples a second may be converted for the mixer.
bool WithinUpsamplingBound(std::uint32_t rate);

// PCM of 8, 16 or 32 bits, or 32-bit float; 1 or 2 channels; 100 Hz to 200 kHz; a block
// size of channels x bytes per sample.
bool IsPlayableWaveFormat(const WAVEFORMATEX& format);

// The whole frames of data in the mixer's format; nothing for a format that cannot be played,
// a rate below the upsampling bound or a result above kMaxConvertedBytes.
std::optional<std::vector<std::uint8_t>> ConvertToDevicePcm(const WAVEFORMATEX& format,
                                                            std::span<const std::uint8_t> data);

}  // namespace media
