#include "player/sound/music_player.h"

#include <algorithm>

#include "framework/helpers/math_helpers.h"
#include "platform/win32/win_user.h"

namespace {

}  // namespace

MusicPlayer::MusicPlayer()
{
    retry_ = [this](DWORD delayMs, LONG_PTR generation) {
        if (sink_) NotifyGraphEventAfter(sink_.Get(), kRetryEvent, generation, delayMs);
    };
}

void MusicPlayer::CreateGraph(HWND window)
{
    if (!graph_.Create()) return;
    graph_.events->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_APP, 0);
    graph_.graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(sink_.ReleaseAndGetAddressOf()));
}

void MusicPlayer::Start(const std::vector<DS_SafePtr<DS_AudioFile>>& playlist)
{
    playlist_ = playlist;
    ++generation_;
    retryDelay_ = kFirstRetryMs;
    nextTrack_ = 0;
    if (!playlist_.empty()) PlayFromNext();
    if (graph_.audio) graph_.audio->put_Volume(-10000);
}

void MusicPlayer::PlayFromNext()
{
    for (std::size_t tried = 0; tried < playlist_.size(); ++tried) {
        DS_AudioFile& entry = *playlist_[nextTrack_];
        nextTrack_ = (nextTrack_ + 1) % playlist_.size();
        if (PlayTrack(entry)) {
            retryDelay_ = kFirstRetryMs;
            return;
        }
    }
    // Not one entry plays: wait, longer each time, rather than trying again and again.
    if (retry_) retry_(retryDelay_, generation_);
    retryDelay_ = std::min(retryDelay_ * 2, kLongestRetryMs);
}

bool MusicPlayer::PlayTrack(DS_AudioFile& entry)
{
    trackVolume_ = entry.VolumeFactor();
    const zqi_string path = entry.file.Path();
    ComPtr<IBaseFilter> source;
    if (graph_.graph) graph_.graph->AddSourceFilter(path.c_str(), path.c_str(), source.ReleaseAndGetAddressOf());
    bool playing = RestartMusicGraph(source.Get());
    if (!playing) {
        if (graph_.control) graph_.control->Stop();
        playing = graph_.graph && graph_.control && SUCCEEDED(graph_.graph->RenderFile(path.c_str(), nullptr)) &&
                  SUCCEEDED(graph_.control->Run());
    }
    // A muted player stays muted across track changes.
    if (graph_.audio) graph_.audio->put_Volume(muted_ ? -10000 : MusicVolume(volume_, trackVolume_));
    return playing;
}

bool MusicPlayer::RestartMusicGraph(IBaseFilter* source)
{
    // Earlier sources leave the graph for good, so a long run does not pile them up.
    return graph_.RewireAndRun(source, true);
}

void MusicPlayer::OnNotification()
{
    long code = -1;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    if (!graph_.events || FAILED(graph_.events->GetEvent(&code, &param1, &param2, 0))) {
        OnMediaEvent(-1);
        return;
    }
    graph_.events->FreeEventParams(code, param1, param2);
    OnMediaEvent(code, param1);
}

void MusicPlayer::OnMediaEvent(long code, LONG_PTR param1)
{
    if (playlist_.empty()) return;
    if (code == EC_COMPLETE || (code == kRetryEvent && param1 == generation_)) PlayFromNext();
}

void MusicPlayer::SetVolume(int volume, bool muted)
{
    volume_ = volume;
    muted_ = muted;
    if (graph_.audio) graph_.audio->put_Volume(muted ? -10000 : MusicVolume(volume, trackVolume_));
}

long MusicPlayer::MusicVolume(int volume, float trackVolume)
{
    const std::int32_t level = TruncateFloatToInt(static_cast<float>(volume) * trackVolume);
    const float hundredths = static_cast<float>(static_cast<std::int64_t>(level) - 100) * 100.0f * 0.4f;
    // Above 100 % the level would be positive, which the graph refuses; a stored volume
    // out of range plays at full or silent instead of leaving the last level in place.
    return std::clamp<long>(TruncateFloatToInt(hundredths), -10000, 0);
}
