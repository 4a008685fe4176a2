#pragma once
// A sound held whole in the mixer's format and played on a mixer channel of its own: the
// voice under DirectSound buffers and under filter graphs that play short sounds.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/audio_gain.h"

struct Mix_Chunk;

namespace media {

class ChunkVoice {
public:
    explicit ChunkVoice(std::vector<std::uint8_t> pcm);
    ChunkVoice(const ChunkVoice&) = delete;
    ChunkVoice& operator=(const ChunkVoice&) = delete;
    // Silences its channel.
    ~ChunkVoice();

    // Starts at startByte (rounded down to a whole frame), once or looping; false when the
    // mixer is closed or gives no channel.
    bool Play(std::uint64_t startByte, bool loop);
    void Stop();
    bool IsPlaying() const;
    bool IsLooping() const { return loop_ && IsPlaying(); }
    // Applied now when playing, and at every start.
    void SetLevels(float gain, PanGains pan);

    std::uint64_t Bytes() const { return pcm_.size(); }
    // While playing, how far it got by the clock (below the end until the mixer finishes it);
    // once it has finished, the end; never started, 0.
    std::uint64_t Position() const;

private:
    void ApplyLevels() const;

    std::vector<std::uint8_t> pcm_;
    std::unique_ptr<Mix_Chunk> chunk_;
    int channel_ = -1;
    bool loop_ = false;
    bool started_ = false;
    std::uint64_t startByte_ = 0;
    std::uint64_t startTicks_ = 0;
    float gain_ = 1.0f;
    PanGains pan_;
};

}  // namespace media
