/*
 * Checks wave formats against what the SDL converter accepts and turns whole frames of wave data
 * into the device's format. SdlFormat maps the format tag and bit depth to an SDL sample type.
 * IsPlayableWaveFormat adds channel, rate and block-size checks. ConvertToDevicePcm bounds the
 * output and work sizes, copies the input into the work buffer and converts it in place.
 */
#include "platform/media/pcm_convert.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/media/audio_device.h"

namespace media {
namespace {

// 0 means no SDL type. Float is taken only at 32 bits and PCM at 8, 16 or 32 bits; other depths
// and tags are refused.
SDL_AudioFormat SdlFormat(const WAVEFORMATEX& f)
{
    if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT) return f.wBitsPerSample == 32 ? AUDIO_F32LSB : 0;
    if (f.wFormatTag != WAVE_FORMAT_PCM) return 0;
    switch (f.wBitsPerSample) {
    case 8: return AUDIO_U8;
    case 16: return AUDIO_S16LSB;
    case 32: return AUDIO_S32LSB;
    default: return 0;
    }
}

}  // namespace

bool IsPlayableWaveFormat(const WAVEFORMATEX& f)
{
    // The block size must match exactly: 16-bit stereo needs 4, 8-bit mono needs 1.
    return SdlFormat(f) != 0 && (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f.nSamplesPerSec <= DSBFREQUENCY_MAX && f.nBlockAlign == f.nChannels * (f.wBitsPerSample / 8);
}

// Widened to 64 bits, so the rate times kMaxUpsampling cannot wrap.
bool WithinUpsamplingBound(std::uint32_t rate) { return std::uint64_t(rate) * kMaxUpsampling >= std::uint64_t(kDeviceRate); }

std::optional<std::vector<std::uint8_t>> ConvertToDevicePcm(const WAVEFORMATEX& f, std::span<const std::uint8_t> data)
{
    if (!IsPlayableWaveFormat(f) || !WithinUpsamplingBound(f.nSamplesPerSec)) return std::nullopt;
    // A trailing partial frame is dropped; e.g. 10 bytes at block size 4 give 2 frames.
    const std::uint64_t frames = data.size() / f.nBlockAlign;
    // The resampled length, with room for the converter's rounding.
    const std::uint64_t expected = (frames * kDeviceRate / f.nSamplesPerSec + 16) * kDeviceFrameBytes;
    const std::uint64_t inBytes = frames * f.nBlockAlign;
    if (expected > kMaxConvertedBytes || inBytes > kMaxConvertedBytes) return std::nullopt;
    std::vector<std::uint8_t> out;
    // No frames is a success with an empty result.
    if (frames == 0) return out;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, SdlFormat(f), static_cast<Uint8>(f.nChannels), static_cast<int>(f.nSamplesPerSec),
                          AUDIO_S16SYS, kDeviceChannels, kDeviceRate) < 0)
        return std::nullopt;
    // The converter works in place in a buffer len_mult times the input.
    const std::uint64_t work = inBytes * static_cast<std::uint64_t>(std::max(cvt.len_mult, 1));
    // The work buffer may reach twice the bound because it also holds the converter's scratch
    // space.
    if (work > 2 * kMaxConvertedBytes) return std::nullopt;
    out.resize(static_cast<std::size_t>(work));
    std::memcpy(out.data(), data.data(), static_cast<std::size_t>(inBytes));
    cvt.buf = out.data();
    cvt.len = static_cast<int>(inBytes);
    // When the formats already match, no conversion runs and the copied input is the result.
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
    const std::size_t made = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
    // Trimmed to whole device frames.
    out.resize(made - made % kDeviceFrameBytes);
    out.shrink_to_fit();
    return out;
}

}  // namespace media
