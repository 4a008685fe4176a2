#pragma once
// The project's background music: the playlist's entries played one after the other on the
// one music graph, wrapping to the first after the last. A track that cannot be played is
// skipped to the next; when none can, the player tries again after a wait that doubles from
// 1 s up to 30 s, silent meanwhile. The graph's events reach the main thread as WM_APP.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "platform/media/dshow.h"
#include "player/sound/media_graph.h"
#include "player/slides/audio_file.h"

class MusicPlayer {
public:
    // The event that brings a retry back to the main thread; its first parameter is the
    // playlist's generation, so a retry meant for an earlier playlist does nothing.
    static constexpr long kRetryEvent = EC_USER + 1;
    static constexpr DWORD kFirstRetryMs = 1000;
    static constexpr DWORD kLongestRetryMs = 30000;

    // Asks for kRetryEvent with generation after delayMs.
    using RetryScheduler = std::function<void(DWORD delayMs, LONG_PTR generation)>;

    MusicPlayer();

    // The graph and its four interfaces, in order, stopping at the first that is missing;
    // with all four its events are sent to window as WM_APP. A failure only means no music.
    void CreateGraph(HWND window);
    // Plays the first entry of a newly built project's playlist (entries already prepared),
    // then silences the graph: the caller applies the stored volume.
    void Start(const std::vector<DS_SafePtr<DS_AudioFile>>& playlist);
    // One WM_APP: one event taken from the graph and handled.
    void OnNotification();
    // EC_COMPLETE plays the next entry; the retry of the current playlist tries again.
    void OnMediaEvent(long code, LONG_PTR param1 = 0);
    void SetVolume(int volume, bool muted);

    // The entry's source on the graph, or the graph's own rendering of its path; false when
    // neither plays.
    bool PlayTrack(DS_AudioFile& entry);
    // Plays a newly added source: every earlier source leaves the graph, the new one is
    // connected to the renderer and runs from the start.
    bool RestartMusicGraph(IBaseFilter* source);
    // The level for the master volume and the playing entry's factor: (volume x factor - 100)
    // x 40 hundredths of a decibel in single precision, kept within -10000 to 0.
    static long MusicVolume(int volume, float trackVolume);

    void SetRetryScheduler(RetryScheduler scheduler) { retry_ = std::move(scheduler); }

    std::size_t NextTrack() const { return nextTrack_; }
    float TrackVolume() const { return trackVolume_; }
    IGraphBuilder* Graph() const { return graph_.graph.Get(); }
    IBasicAudio* Audio() const { return graph_.audio.Get(); }

private:
    // From nextTrack on, the first entry that plays; when none does, a retry later.
    void PlayFromNext();

    MediaGraph graph_;
    ComPtr<IMediaEventSink> sink_;
    RetryScheduler retry_;

    std::vector<DS_SafePtr<DS_AudioFile>> playlist_;
    std::size_t nextTrack_ = 0;
    float trackVolume_ = 1.0f;
    int volume_ = 100;
    bool muted_ = false;
    LONG_PTR generation_ = 0;
    DWORD retryDelay_ = kFirstRetryMs;
};
