#include "platform/media/sound_file_decoding.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>

#include "platform/media/audio_device.h"
#include "platform/media/pcm_convert.h"
#include "platform/media/riff_wave.h"

namespace media {

std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxConvertedBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

std::uint64_t Mp3DecodedBytesBound(const std::vector<std::uint8_t>& bytes)
{
    // Sample rates by version (MPEG 2.5, reserved, 2, 1) and rate index.
    static constexpr std::uint32_t kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000},
                                                   {44100, 48000, 32000}};
    std::uint64_t frames = 0;  // in the mixer's rate, each decoded frame rounded up
    for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
        if (bytes[at] != 0xFF || (bytes[at + 1] & 0xE0) != 0xE0) continue;
        const std::uint32_t version = (bytes[at + 1] >> 3) & 3, layer = (bytes[at + 1] >> 1) & 3;
        const std::uint32_t bitrate = bytes[at + 2] >> 4, rateIndex = (bytes[at + 2] >> 2) & 3;
        if (version == 1 || layer == 0 || bitrate == 15 || rateIndex == 3) continue;
        const std::uint64_t samples = layer == 3 ? 384 : (layer == 2 || version == 3) ? 1152 : 576;
        const std::uint64_t rate = kRates[version][rateIndex];
        frames += (samples * kDeviceRate + rate - 1) / rate;
    }
    // Room for what the rate converter holds back and lets out at the end.
    return (frames + 4096) * kDeviceFrameBytes;
}

namespace {

bool LooksLikeMp3(const std::vector<std::uint8_t>& b)
{
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) return true;
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

std::optional<std::vector<std::uint8_t>> DecodeMp3(const std::vector<std::uint8_t>& bytes)
{
    if (!OpenAudioDevice() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    // The decoder decodes the whole file before its size can be checked, and the length it
    // reports comes from headers a file may fill as it likes; the frames the bytes can hold
    // bound it for certain.
    if (Mp3DecodedBytesBound(bytes) > kMaxConvertedBytes) return std::nullopt;
    // The decoder's own length refuses a file that would decode past the bound too.
    Mix_Music* probe = Mix_LoadMUSType_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), MUS_MP3, 1);
    if (!probe) return std::nullopt;
    const double seconds = Mix_MusicDuration(probe);
    Mix_FreeMusic(probe);
    const double bound = static_cast<double>(kMaxConvertedBytes) / (kDeviceRate * kDeviceFrameBytes);
    if (!(seconds > 0.0) || seconds > bound) return std::nullopt;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> out;
    if (chunk->alen <= kMaxConvertedBytes) {
        const Uint32 whole = chunk->alen - chunk->alen % kDeviceFrameBytes;
        out.emplace(chunk->abuf, chunk->abuf + whole);
    }
    Mix_FreeChunk(chunk);
    return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeSoundFile(const std::string& path)
{
    const std::optional<std::vector<std::uint8_t>> bytes = ReadSoundFile(path);
    if (!bytes) return std::nullopt;
    if (const std::optional<RiffWave> wave = ParseRiffWave(*bytes)) return ConvertToDevicePcm(wave->format, wave->data);
    if (bytes->size() >= 4 && std::memcmp(bytes->data(), "RIFF", 4) == 0) return std::nullopt;
    if (LooksLikeMp3(*bytes)) return DecodeMp3(*bytes);
    return std::nullopt;
}

}  // namespace media
