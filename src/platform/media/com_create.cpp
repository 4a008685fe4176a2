// The in-process class factory of the media layer, and delayed graph events.
#include <SDL.h>

#include "platform/media/audio_device.h"
#include "platform/media/dshow.h"
#include "platform/media/filter_graph.h"

// Nothing to set up; always succeeds.
HRESULT CoInitialize(LPVOID) { return S_OK; }

// Only the filter graph class is offered, and without aggregation; the local reference is released
// once QueryInterface has given the caller its own.
HRESULT CoCreateInstance(REFGUID clsid, IUnknown* outer, DWORD, REFGUID iid, void** object)
{
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return E_INVALIDARG;
    if (!(clsid == CLSID_FilterGraph)) return REGDB_E_CLASSNOTREG;
    // A graph needs the mixer; without any audio driver there is no graph.
    if (!media::OpenAudioDevice()) return E_FAIL;
    auto* graph = new media::FilterGraph();
    const HRESULT hr = graph->QueryInterface(iid, object);
    graph->Release();
    return hr;
}

namespace {

struct PendingEvent {
    ComPtr<IMediaEventSink> sink;
    long code;
    LONG_PTR param1;
};

// Runs on SDL's timer thread; returning 0 makes the timer fire once. The record and its sink are
// freed whether or not the notification is delivered.
Uint32 DeliverPendingEvent(Uint32, void* data)
{
    auto* pending = static_cast<PendingEvent*>(data);
    if (!media::AudioShuttingDown()) pending->sink->Notify(pending->code, pending->param1, 0);
    delete pending;
    return 0;
}

}  // namespace

// Schedules sink->Notify(code, param1, 0) after delayMs on SDL's timer, starting the timer
// subsystem on first use; the sink is kept through the shared ComPtr until then.
HRESULT NotifyGraphEventAfter(IMediaEventSink* sink, long code, LONG_PTR param1, DWORD delayMs)
{
    if (!sink) return E_POINTER;
    if (!SDL_WasInit(SDL_INIT_TIMER) && SDL_InitSubSystem(SDL_INIT_TIMER) != 0) return E_FAIL;
    auto* pending = new PendingEvent{ComPtr<IMediaEventSink>::Share(sink), code, param1};
    // SDL_AddTimer returns 0 on failure, and since no callback will run the record is freed here.
    if (SDL_AddTimer(delayMs, &DeliverPendingEvent, pending) == 0) {
        delete pending;
        return E_FAIL;
    }
    return S_OK;
}
