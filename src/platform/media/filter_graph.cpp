/*
 * Implements one COM object that answers six DirectShow interfaces with a single atomic reference
 * count. filters_ holds the graph's filters, and the input of its AudioRendererFilter is the
 * connected source; Render, RenderFile and RemoveFilter stop playback before they change that
 * link. Run, SetPositions and the level setters start or adjust the connected source from the held
 * state_, position_, volume_ and balance_. The source plays either as the mixer's streamed clip,
 * keyed by this graph's pointer, or on the source's own ChunkVoice. End-of-clip events, Notify
 * calls and caller reads all go through the shared GraphEventQueue.
 */
#include "platform/media/filter_graph.h"

#include <algorithm>

#include "platform/media/audio_device.h"
#include "platform/media/audio_gain.h"

namespace media {
namespace {

// REFERENCE_TIME ticks are 100 ns each, so 10,000,000 of them make one second.
constexpr LONGLONG kTicksPerSecond = 10'000'000;

}  // namespace

FilterGraph::FilterGraph() = default;

FilterGraph::~FilterGraph()
{
    StopConnected();
    // This runs whether or not a streamed source is still connected, so any clip the mixer holds
    // under this pointer stops before the graph is freed.
    StopMusicClip(this);
}

HRESULT FilterGraph::QueryInterface(REFGUID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IGraphBuilder)
        *object = static_cast<IGraphBuilder*>(this);
    else if (iid == IID_IMediaControl)
        *object = static_cast<IMediaControl*>(this);
    else if (iid == IID_IMediaSeeking)
        *object = static_cast<IMediaSeeking*>(this);
    else if (iid == IID_IMediaEventEx)
        *object = static_cast<IMediaEventEx*>(this);
    else if (iid == IID_IMediaEventSink)
        *object = static_cast<IMediaEventSink*>(this);
    else if (iid == IID_IBasicAudio)
        *object = static_cast<IBasicAudio*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG FilterGraph::AddRef() { return ++refs_; }

ULONG FilterGraph::Release()
{
    const ULONG left = --refs_;
    // The destructor is private, so a graph is destroyed only here, when its last reference goes.
    if (left == 0) delete this;
    return left;
}

AudioRendererFilter* FilterGraph::Renderer() const
{
    // The first AudioRendererFilter in filters_ is the renderer; Render creates one only when none
    // is found.
    for (const auto& f : filters_) {
        if (auto* renderer = dynamic_cast<AudioRendererFilter*>(f.Get())) return renderer;
    }
    return nullptr;
}

SourceFilter* FilterGraph::Connected() const
{
    AudioRendererFilter* renderer = Renderer();
    return renderer ? renderer->input.Get() : nullptr;
}

bool FilterGraph::Contains(IBaseFilter* filter) const
{
    return std::any_of(filters_.begin(), filters_.end(), [&](const auto& f) { return f.Get() == filter; });
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR)
{
    if (!filter) return E_POINTER;
    // Adding the same filter twice is refused with E_INVALIDARG.
    if (Contains(filter)) return E_INVALIDARG;
    filters_.push_back(ComPtr<IBaseFilter>::Share(filter));
    return S_OK;
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    const auto it = std::find_if(filters_.begin(), filters_.end(), [&](const auto& f) { return f.Get() == filter; });
    if (it == filters_.end()) return VFW_E_NOT_FOUND;
    // A filter leaves the graph without its connections.
    if (AudioRendererFilter* renderer = Renderer()) {
        // Removing either the renderer or the connected source stops playback and clears the link
        // first, so no voice or clip keeps sounding for a filter that has left the graph.
        if (renderer == filter || renderer->input.Get() == filter) {
            StopConnected();
            renderer->input.Reset();
        }
    }
    filters_.erase(it);
    return S_OK;
}

HRESULT FilterGraph::EnumFilters(IEnumFilters** filters)
{
    if (!filters) return E_POINTER;
    *filters = new FilterEnumerator(filters_);
    return S_OK;
}

HRESULT FilterGraph::Render(IPin* output)
{
    // Only pins made by SourceFilter::FindPin are accepted; any other IPin, or null, gives
    // E_POINTER.
    auto* pin = dynamic_cast<OutputPin*>(output);
    if (!pin) return E_POINTER;
    if (!Contains(pin->Filter())) return VFW_E_NOT_IN_GRAPH;
    AudioRendererFilter* renderer = Renderer();
    if (!renderer) {
        renderer = new AudioRendererFilter();
        filters_.push_back(ComPtr<IBaseFilter>::Attach(renderer));
    }
    // Rendering the source that is already connected changes nothing and leaves it playing; a
    // different source stops the old one first, and the new source is not started here.
    if (renderer->input.Get() != pin->Filter()) {
        StopConnected();
        renderer->input = ComPtr<SourceFilter>::Share(pin->Filter());
    }
    return S_OK;
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    ComPtr<IBaseFilter> source;
    const HRESULT hr = AddSourceFilter(file, file, source.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    // Sources to drop are gathered first because RemoveFilter erases from filters_ while this loop
    // would still be walking it. The old sources go only after the new file has opened, so a
    // failed open leaves the graph as it was.
    std::vector<ComPtr<IBaseFilter>> earlier;
    for (const auto& f : filters_) {
        if (f.Get() != source.Get() && dynamic_cast<SourceFilter*>(f.Get())) earlier.push_back(f);
    }
    for (const auto& f : earlier) RemoveFilter(f.Get());
    ComPtr<IPin> pin;
    // FindPin on a SourceFilter with "Output" gives a pin, and its result is not checked here.
    source->FindPin(u"Output", pin.ReleaseAndGetAddressOf());
    return Render(pin.Get());
}

HRESULT FilterGraph::AddSourceFilter(LPCWSTR file, LPCWSTR, IBaseFilter** filter)
{
    if (!filter) return E_POINTER;
    *filter = nullptr;
    if (!file || !*file) return VFW_E_NOT_FOUND;
    // Whether the file streams is fixed here by whether a notify window is set, so SetNotifyWindow
    // must come before the file is added for it to play as streamed music.
    SourceFilter* source = SourceFilter::Open(file, events_->HasWindow());
    if (!source) return VFW_E_UNKNOWN_FILE_TYPE;
    filters_.push_back(ComPtr<IBaseFilter>::Share(source));
    *filter = source;
    return S_OK;
}

bool FilterGraph::StartConnected()
{
    SourceFilter* source = Connected();
    if (!source) return false;
    // The held position is clamped into the source's length. For example, position 25,000,000 on a
    // 3 s source starts at 2.5 s, which is 2.5 * kDeviceRate device frames on a voice.
    const REFERENCE_TIME at = std::clamp<REFERENCE_TIME>(position_, 0, source->Duration());
    if (source->Stream()) {
        // The callback holds the queue only weakly, so an end that arrives after the graph is gone
        // is dropped.
        std::weak_ptr<GraphEventQueue> events = events_;
        return PlayMusicClip(source->Stream(), static_cast<double>(at) / kTicksPerSecond,
                             GainFromHundredthsDb(volume_), this, [events] {
                                 if (auto queue = events.lock()) queue->Push(EC_COMPLETE, 0, 0);
                             });
    }
    ApplyLevels();
    const std::uint64_t frames = static_cast<std::uint64_t>(at) * kDeviceRate / kTicksPerSecond;
    return source->Voice()->Play(frames * kDeviceFrameBytes, false);
}

void FilterGraph::StopConnected()
{
    SourceFilter* source = Connected();
    if (!source) return;
    if (source->Stream())
        StopMusicClip(this);
    else
        source->Voice()->Stop();
}

HRESULT FilterGraph::Run()
{
    // A running graph is not restarted; it starts again from position_ only after a Stop followed
    // by a Run.
    if (state_ == State_Running) return S_OK;
    state_ = State_Running;
    if (Connected() && !StartConnected()) return E_FAIL;
    return S_OK;
}

HRESULT FilterGraph::Stop()
{
    StopConnected();
    // position_ is left as is, so the next Run starts from the last position set through
    // SetPositions, not from where playback stopped.
    state_ = State_Stopped;
    return S_OK;
}

HRESULT FilterGraph::GetState(LONG, OAFilterState* state)
{
    // State changes take effect at once, so the timeout is ignored.
    if (!state) return E_POINTER;
    *state = state_;
    return S_OK;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    if (!duration) return E_POINTER;
    SourceFilter* source = Connected();
    *duration = source ? source->Duration() : 0;
    return source ? S_OK : E_FAIL;
}

HRESULT FilterGraph::GetPositions(LONGLONG* current, LONGLONG* stop)
{
    SourceFilter* source = Connected();
    const REFERENCE_TIME end = source ? source->Duration() : 0;
    REFERENCE_TIME now = position_;
    // Only a running graph reads the live position; otherwise the held position_ is reported.
    if (source && state_ == State_Running) {
        if (source->Stream()) {
            // A clip that is no longer playing has ended (or another graph took the stream).
            now = MusicClipPlaying(this)
                      ? static_cast<REFERENCE_TIME>(MusicClipPosition(this) * kTicksPerSecond)
                      : end;
        } else {
            // This converts bytes to frames to ticks: a voice at kDeviceRate*kDeviceFrameBytes
            // bytes is at kDeviceRate frames, which is 10,000,000 ticks, or one second.
            const std::uint64_t frames = source->Voice()->Position() / kDeviceFrameBytes;
            now = static_cast<REFERENCE_TIME>(frames * kTicksPerSecond / kDeviceRate);
            // A voice that has stopped on its own is reported at the end of the source.
            if (!source->Voice()->IsPlaying()) now = end;
        }
    }
    if (current) *current = std::min(now, end);
    // A stop_ of -1, or one past the end, is reported as the source's duration.
    if (stop) *stop = stop_ >= 0 ? std::min(stop_, end) : end;
    return source ? S_OK : E_FAIL;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
{
    if ((currentFlags & AM_SEEKING_AbsolutePositioning) && current) {
        // A negative start becomes 0, and a running graph restarts at once from the new place.
        position_ = std::max<LONGLONG>(*current, 0);
        if (state_ == State_Running && Connected()) StartConnected();
    }
    // The stop position is only stored here and reported back by GetPositions.
    if ((stopFlags & AM_SEEKING_AbsolutePositioning) && stop) stop_ = *stop;
    return S_OK;
}

// An empty queue gives E_ABORT at once, whatever msTimeout asks for.
HRESULT FilterGraph::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long)
{
    if (!code || !param1 || !param2) return E_POINTER;
    // The events come from the mixer's thread or a timer; nothing here waits for them.
    return events_->Pop(*code, *param1, *param2) ? S_OK : E_ABORT;
}

// Event parameters are plain values held in the queue, so there is nothing to free.
HRESULT FilterGraph::FreeEventParams(long, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData)
{
    events_->SetWindow(window, message, instanceData);
    return S_OK;
}

HRESULT FilterGraph::Notify(long code, LONG_PTR param1, LONG_PTR param2)
{
    // Caller events share the queue with EC_COMPLETE from the clip and come out in the order they
    // were pushed.
    events_->Push(code, param1, param2);
    return S_OK;
}

void FilterGraph::ApplyLevels()
{
    SourceFilter* source = Connected();
    if (!source) return;
    const float gain = GainFromHundredthsDb(volume_);
    // A streamed clip takes gain only; balance applies only to voices.
    if (source->Stream())
        SetMusicGain(this, gain);
    else
        source->Voice()->SetLevels(gain, PanFromHundredthsDb(balance_));
}

HRESULT FilterGraph::put_Volume(long volume)
{
    // An out-of-range value is refused and leaves volume_ unchanged; an accepted one applies at
    // once to the connected source and is kept for the next start.
    if (volume < -10000 || volume > 0) return E_INVALIDARG;
    volume_ = volume;
    ApplyLevels();
    return S_OK;
}

HRESULT FilterGraph::get_Volume(long* volume)
{
    if (!volume) return E_POINTER;
    *volume = volume_;
    return S_OK;
}

HRESULT FilterGraph::put_Balance(long balance)
{
    if (balance < -10000 || balance > 10000) return E_INVALIDARG;
    balance_ = balance;
    ApplyLevels();
    return S_OK;
}

HRESULT FilterGraph::get_Balance(long* balance)
{
    if (!balance) return E_POINTER;
    *balance = balance_;
    return S_OK;
}

}  // namespace media
