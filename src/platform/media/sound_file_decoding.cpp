#include "platform/media/sound_file_decoding.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>

#include "platform/media/audio_device.h"
#include "platform/media/pcm_convert.h"
#include "platform/media/riff_wave.h"

namespace media {
namespace {

}  // namespace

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

namespace {

bool LooksLikeMp3(const std::vector<std::uint8_t>& b)
{
    if (b.size() >= 3 && std::memcmp(b.data(), "ID3", 3) == 0) return true;
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

std::optional<std::vector<std::uint8_t>> DecodeMp3(const std::vector<std::uint8_t>& bytes)
{
    if (!OpenAudioDevice() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
    // The decoder reports the length first, so a file that would decode past the bound is
    // refused before anything is decoded.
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
