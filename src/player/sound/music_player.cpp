#include "player/sound/music_player.h"

#include <algorithm>

#include "framework/helpers/math_helpers.h"
#include "platform/win32/win_user.h"

namespace {

template <class T>
bool Query(IUnknown* from, REFGUID iid, ComPtr<T>& to)
{
    return from && SUCCEEDED(from->QueryInterface(iid, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf())));
}

bool HasOutputPin(IBaseFilter* filter)
{
    ComPtr<IPin> pin;
    return SUCCEEDED(filter->FindPin(u"Output", pin.ReleaseAndGetAddressOf())) && pin;
}

}  // namespace

MusicPlayer::MusicPlayer()
{
    retry_ = [this](DWORD delayMs, LONG_PTR generation) {
        if (sink_) NotifyGraphEventAfter(sink_.Get(), kRetryEvent, generation, delayMs);
    };
}

void MusicPlayer::CreateGraph(HWND window)
{
    if (FAILED(CoInitialize(nullptr))) return;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IGraphBuilder, reinterpret_cast<void**>(graph_.ReleaseAndGetAddressOf()))))
        return;
    if (!Query(graph_.Get(), IID_IMediaControl, control_) || !Query(graph_.Get(), IID_IMediaSeeking, seeking_) ||
        !Query(graph_.Get(), IID_IMediaEventEx, events_) || !Query(graph_.Get(), IID_IBasicAudio, audio_))
        return;
    events_->SetNotifyWindow(reinterpret_cast<OAHWND>(window), WM_APP, 0);
    Query(graph_.Get(), IID_IMediaEventSink, sink_);
}

void MusicPlayer::Start(const std::vector<DS_SafePtr<DS_AudioFile>>& playlist)
{
    playlist_ = playlist;
    ++generation_;
    retryDelay_ = kFirstRetryMs;
    nextTrack_ = 0;
    if (!playlist_.empty()) PlayFromNext();
    if (audio_) audio_->put_Volume(-10000);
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
    if (graph_) graph_->AddSourceFilter(path.c_str(), path.c_str(), source.ReleaseAndGetAddressOf());
    bool playing = RestartMusicGraph(source.Get());
    if (!playing) {
        if (control_) control_->Stop();
        playing = graph_ && control_ && SUCCEEDED(graph_->RenderFile(path.c_str(), nullptr)) &&
                  SUCCEEDED(control_->Run());
    }
    // A muted player stays muted across track changes.
    if (audio_) audio_->put_Volume(muted_ ? -10000 : MusicVolume(volume_, trackVolume_));
    return playing;
}

bool MusicPlayer::RestartMusicGraph(IBaseFilter* source)
{
    if (!source) return false;
    ComPtr<IPin> pin;
    if (FAILED(source->FindPin(u"Output", pin.ReleaseAndGetAddressOf())) || !pin) return false;
    if (!control_) return false;
    control_->Stop();
    if (!graph_) return false;
    ComPtr<IEnumFilters> list;
    graph_->EnumFilters(list.ReleaseAndGetAddressOf());
    if (!list) return false;
    if (list->Skip(1) != S_OK) return false;
    std::size_t count = 1;
    while (list->Skip(1) == S_OK) ++count;
    list->Reset();
    std::vector<IBaseFilter*> filters;
    IBaseFilter* filter = nullptr;
    while (filters.size() < count && list->Next(1, &filter, nullptr) == S_OK) filters.push_back(filter);
    list.Reset();
    // Every filter loses its connections; earlier sources leave the graph for good, so a long
    // run does not pile them up.
    for (IBaseFilter* f : filters) {
        graph_->RemoveFilter(f);
        if (f == source || !HasOutputPin(f)) graph_->AddFilter(f, nullptr);
        f->Release();
    }
    graph_->Render(pin.Get());
    pin.Reset();
    if (seeking_) {
        LONGLONG start = 0;
        seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    control_->Run();
    return true;
}

void MusicPlayer::OnNotification()
{
    long code = -1;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    if (!events_ || FAILED(events_->GetEvent(&code, &param1, &param2, 0))) {
        OnMediaEvent(-1);
        return;
    }
    events_->FreeEventParams(code, param1, param2);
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
    if (audio_) audio_->put_Volume(muted ? -10000 : MusicVolume(volume, trackVolume_));
}

long MusicPlayer::MusicVolume(int volume, float trackVolume)
{
    const std::int32_t level = TruncateFloatToInt(static_cast<float>(volume) * trackVolume);
    const float hundredths = static_cast<float>(static_cast<std::int64_t>(level) - 100) * 100.0f * 0.4f;
    // Above 100 % the level would be positive, which the graph refuses; a stored volume
    // out of range plays at full or silent instead of leaving the last level in place.
    return std::clamp<long>(TruncateFloatToInt(hundredths), -10000, 0);
}
