/*
 * Lets callers, each named only by an opaque owner pointer, take turns on the mixer's single music
 * channel. OpenMusicClip checks a file's first bytes and, for WAVE files, runs the bounded RIFF
 * reader before handing the path to the mixer. PlayMusicClip records owner, clip and finished
 * callback in one slot guarded by g_mutex. Stop, query and gain calls act only when that slot's
 * owner matches the caller. The mixer's finished hook runs on its own thread and is muted by
 * g_replacing while this code halts or starts music.
 */
#include "platform/media/music_stream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/media/audio_device.h"
#include "platform/media/audio_gain.h"
#include "platform/media/pcm_convert.h"
#include "platform/media/riff_wave.h"
#include "platform/media/sound_file_decoding.h"

namespace media {

// Sole holder of one loaded Mix_Music. Copying is deleted, so the destructor frees the handle
// once, when the last shared_ptr to the clip goes.
class MusicClip {
public:
    explicit MusicClip(Mix_Music* music) : music_(music) {}
    MusicClip(const MusicClip&) = delete;
    MusicClip& operator=(const MusicClip&) = delete;
    ~MusicClip() { Mix_FreeMusic(music_); }

    Mix_Music* Music() const { return music_; }

private:
    Mix_Music* music_;
};

namespace {

// Who has the stream. Guarded by g_mutex; never held while calling into the mixer, whose
// thread takes it from the finished hook while holding the mixer's own lock.
struct Slot {
    // Compared by address only; it is never dereferenced here.
    const void* owner = nullptr;
    // Keeps the clip alive while the mixer may still be streaming it.
    std::shared_ptr<MusicClip> clip;
    // Moved out when it fires, so one play reports its end at most once.
    std::function<void()> onFinished;
};
std::mutex g_mutex;
Slot g_slot;
// Set around our own halts and starts: the hook then reports nothing.
std::atomic<int> g_replacing{0};

// Runs on the mixer's thread. The callback is taken and cleared under the lock, then called after
// the lock is dropped, so the callback runs without g_mutex held.
void OnMixerMusicFinished()
{
    // Halts and starts made here also fire the hook and are not an end of play. Nothing is
    // reported then, nor while AudioShuttingDown returns true.
    if (g_replacing.load() > 0 || AudioShuttingDown()) return;
    std::function<void()> notify;
    {
        std::lock_guard lock(g_mutex);
        notify = std::move(g_slot.onFinished);
        g_slot.onFinished = nullptr;
    }
    if (notify) notify();
}

// Scoped counter rather than a flag, so overlapping Play and Stop calls on different threads each
// keep the hook muted until the last one leaves.
struct Replacing {
    Replacing() { ++g_replacing; }
    ~Replacing() { --g_replacing; }
};

// Classifies by at most the first 12 bytes. RIFF....WAVE gives WAV; an ID3 tag or MPEG sync bits
// give MP3; an unopenable or short file, or anything else, gives MUS_NONE, so no other mixer
// decoder is tried. E.g. FF FB: FB & E0 is E0, so MP3.
Mix_MusicType SniffType(const std::string& path)
{
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return MUS_NONE;
    unsigned char head[12] = {};
    const size_t got = SDL_RWread(file, head, 1, sizeof head);
    SDL_RWclose(file);
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return MUS_WAV;
    if (got >= 3 && std::memcmp(head, "ID3", 3) == 0) return MUS_MP3;
    // An MPEG audio frame starts with 11 set sync bits.
    if (got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return MUS_MP3;
    return MUS_NONE;
}

}  // namespace

std::shared_ptr<MusicClip> OpenMusicClip(const std::string& path)
{
    if (!OpenAudioDevice()) return nullptr;
    const Mix_MusicType type = SniffType(path);
    if (type == MUS_NONE) return nullptr;
    if (type == MUS_WAV) {
        // The mixer's own WAV reader forgives sizes past the end; ours is the one that decides.
        const auto bytes = ReadSoundFile(path);
        const auto wave = bytes ? ParseRiffWave(*bytes) : std::nullopt;
        if (!wave || !IsPlayableWaveFormat(wave->format)) return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    // The final 1 hands the RWops to the mixer, which closes it along with the music.
    Mix_Music* music = Mix_LoadMUSType_RW(file, type, 1);
    if (!music) return nullptr;
    return std::make_shared<MusicClip>(music);
}

// Mix_MusicDuration gives a negative value when the length is unknown; that and 0 both come back
// as 0.
double ClipDuration(const MusicClip& clip)
{
    const double seconds = Mix_MusicDuration(clip.Music());
    return seconds > 0.0 ? seconds : 0.0;
}

// The slot changes hands before the mixer is touched, so any finish reported afterwards belongs to
// the new owner. The previous clip is kept in a local rather than dropped under the lock, because
// freeing it calls Mix_FreeMusic.
bool PlayMusicClip(const std::shared_ptr<MusicClip>& clip, double startSeconds, float gain, const void* owner,
                   std::function<void()> onFinished)
{
    if (!clip || !OpenAudioDevice()) return false;
    // The static initialiser registers the hook once per process, even when first calls race.
    static const bool hooked = (Mix_HookMusicFinished(&OnMixerMusicFinished), true);
    (void)hooked;
    std::shared_ptr<MusicClip> previous;
    {
        std::lock_guard lock(g_mutex);
        previous = std::move(g_slot.clip);
        // Replacing the whole slot drops the previous owner's onFinished, so a replaced clip never
        // reports an end.
        g_slot = Slot{owner, clip, std::move(onFinished)};
    }
    bool ok;
    {
        Replacing replacing;
        Mix_VolumeMusic(MixerVolume(gain));
        ok = Mix_PlayMusic(clip->Music(), 0) == 0;
        // The seek applies to the music just started, so it must follow Mix_PlayMusic; a start of
        // 0 or less skips it.
        if (ok && startSeconds > 0.0) Mix_SetMusicPosition(startSeconds);
    }
    // The slot is cleared only if owner still holds it, since another thread may have taken it
    // meanwhile.
    if (!ok) {
        std::lock_guard lock(g_mutex);
        if (g_slot.owner == owner) g_slot = Slot{};
    }
    // The previous clip is freed only now that the mixer has let go of it.
    previous.reset();
    return ok;
}

// Clears onFinished and mutes the hook before halting, so a stopped clip reports nothing. The
// local keeps the clip alive until Mix_HaltMusic returns.
void StopMusicClip(const void* owner)
{
    std::shared_ptr<MusicClip> clip;
    {
        std::lock_guard lock(g_mutex);
        if (g_slot.owner != owner || !g_slot.clip) return;
        clip = std::move(g_slot.clip);
        g_slot.onFinished = nullptr;
    }
    Replacing replacing;
    Mix_HaltMusic();
}

// A stream held by another owner counts as not playing, even while the mixer plays it.
bool MusicClipPlaying(const void* owner)
{
    {
        std::lock_guard lock(g_mutex);
        if (g_slot.owner != owner || !g_slot.clip) return false;
    }
    return Mix_PlayingMusic() != 0;
}

double MusicClipPosition(const void* owner)
{
    // A copy of the shared_ptr, so the clip cannot be freed mid-query if another thread replaces
    // it.
    std::shared_ptr<MusicClip> clip;
    {
        std::lock_guard lock(g_mutex);
        if (g_slot.owner != owner) return 0.0;
        clip = g_slot.clip;
    }
    if (!clip) return 0.0;
    const double seconds = Mix_GetMusicPosition(clip->Music());
    return seconds > 0.0 ? seconds : 0.0;
}

// Ignored unless owner holds the stream, so one owner cannot change another's volume.
void SetMusicGain(const void* owner, float gain)
{
    {
        std::lock_guard lock(g_mutex);
        if (g_slot.owner != owner || !g_slot.clip) return;
    }
    Mix_VolumeMusic(MixerVolume(gain));
}

}  // namespace media
