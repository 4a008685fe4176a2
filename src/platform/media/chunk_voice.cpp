#include "platform/media/chunk_voice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/media/audio_device.h"

namespace media {

ChunkVoice::ChunkVoice(std::vector<std::uint8_t> pcm) : pcm_(std::move(pcm)), chunk_(std::make_unique<Mix_Chunk>()) {}

ChunkVoice::~ChunkVoice() { Stop(); }

bool ChunkVoice::Play(std::uint64_t startByte, bool loop)
{
    Stop();
    if (!OpenAudioDevice() || pcm_.empty()) return false;
    startByte = std::min<std::uint64_t>(startByte - startByte % kDeviceFrameBytes, pcm_.size());
    if (startByte == pcm_.size()) startByte = 0;
    // The chunk is a view of the held bytes from the start point; the mixer does not own them.
    chunk_->allocated = 0;
    chunk_->abuf = pcm_.data() + startByte;
    chunk_->alen = static_cast<Uint32>(pcm_.size() - startByte);
    chunk_->volume = MIX_MAX_VOLUME;
    int channel = Mix_PlayChannel(-1, chunk_.get(), loop ? -1 : 0);
    if (channel < 0) {
        // Every channel is busy: twice as many, then once more.
        ReserveMixerChannels(2 * Mix_AllocateChannels(-1));
        channel = Mix_PlayChannel(-1, chunk_.get(), loop ? -1 : 0);
    }
    if (channel < 0) return false;
    channel_ = channel;
    loop_ = loop;
    started_ = true;
    startByte_ = startByte;
    startTicks_ = SDL_GetTicks64();
    ApplyLevels();
    return true;
}

void ChunkVoice::Stop()
{
    if (IsPlaying()) Mix_HaltChannel(channel_);
    channel_ = -1;
}

bool ChunkVoice::IsPlaying() const
{
    return channel_ >= 0 && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == chunk_.get();
}

void ChunkVoice::SetLevels(float gain, PanGains pan)
{
    gain_ = gain;
    pan_ = pan;
    if (IsPlaying()) ApplyLevels();
}

void ChunkVoice::ApplyLevels() const
{
    Mix_Volume(channel_, MixerVolume(gain_));
    // Full on both sides removes the panning a channel's earlier voice may have left.
    Mix_SetPanning(channel_, MixerPan(pan_.left), MixerPan(pan_.right));
}

std::uint64_t ChunkVoice::Position() const
{
    if (!started_) return 0;
    if (!IsPlaying()) return pcm_.size();
    const std::uint64_t elapsedMs = SDL_GetTicks64() - startTicks_;
    const std::uint64_t played = startByte_ + elapsedMs * kDeviceRate / 1000 * kDeviceFrameBytes;
    if (loop_) return played % pcm_.size();
    return std::min<std::uint64_t>(played, pcm_.size() - kDeviceFrameBytes);
}

}  // namespace media
