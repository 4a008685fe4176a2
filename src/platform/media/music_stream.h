#pragma once
// The mixer's one streamed sound: a long file decoded as it plays, never held whole. One
// filter graph at a time owns it; whoever starts a clip takes it from the previous owner.
#include <functional>
#include <memory>
#include <string>

namespace media {

class MusicClip;

// Opens the file for streaming when its first bytes are those of an MP3 or a RIFF WAVE file;
// null when it is missing, of another kind or cannot be decoded.
std::shared_ptr<MusicClip> OpenMusicClip(const std::string& path);
// Seconds, or 0 when the decoder cannot tell.
double ClipDuration(const MusicClip& clip);

// Starts clip at startSeconds with gain for owner. onFinished runs on the mixer's thread when the clip
// plays to its end (not when it is stopped or replaced).
bool PlayMusicClip(const std::shared_ptr<MusicClip>& clip, double startSeconds, float gain, const void* owner,
                   std::function<void()> onFinished);
// Stops the stream when owner has it.
void StopMusicClip(const void* owner);
bool MusicClipPlaying(const void* owner);
// Seconds into owner's clip; 0 when owner has none playing.
double MusicClipPosition(const void* owner);
// Volume of the stream, when owner has it.
void SetMusicGain(const void* owner, float gain);

}  // namespace media
