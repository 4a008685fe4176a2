/*
 * Builds a DirectShow filter graph with its control, seeking, event and audio interfaces, and
 * restarts it on a new source. Create must succeed first, since every step of RewireAndRun needs
 * the graph and control that Create fetches. The helper Query fills each interface pointer.
 * HasOutputPin decides which filters count as earlier sources when those are dropped.
 */
#include "player/sound/media_graph.h"

#include <vector>

namespace {

template <class T>
bool Query(IUnknown* from, REFGUID iid, ComPtr<T>& to)
{
    // False for a null object; the target is released before the query, so a failed query leaves
    // it empty.
    return from && SUCCEEDED(from->QueryInterface(iid, reinterpret_cast<void**>(to.ReleaseAndGetAddressOf())));
}

bool HasOutputPin(IBaseFilter* filter)
{
    ComPtr<IPin> pin;
    return SUCCEEDED(filter->FindPin(u"Output", pin.ReleaseAndGetAddressOf())) && pin;
}

}  // namespace

bool MediaGraph::Create()
{
    // A repeat call on the same thread returns S_FALSE, which still succeeds, so Create can run
    // again.
    if (FAILED(CoInitialize(nullptr))) return false;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IGraphBuilder, reinterpret_cast<void**>(graph.ReleaseAndGetAddressOf()))))
        return false;
    return Query(graph.Get(), IID_IMediaControl, control) && Query(graph.Get(), IID_IMediaSeeking, seeking) &&
           Query(graph.Get(), IID_IMediaEventEx, events) && Query(graph.Get(), IID_IBasicAudio, audio);
}

bool MediaGraph::RewireAndRun(IBaseFilter* source, bool dropEarlierSources)
{
    if (!source) return false;
    ComPtr<IPin> pin;
    if (FAILED(source->FindPin(u"Output", pin.ReleaseAndGetAddressOf())) || !pin) return false;
    if (!control) return false;
    control->Stop();
    if (!graph) return false;
    ComPtr<IEnumFilters> list;
    graph->EnumFilters(list.ReleaseAndGetAddressOf());
    // Skip(1) must succeed once, so an empty graph returns here after it has already been stopped.
    // The filters are counted and gathered, and the enumerator released, before the graph is
    // changed.
    if (!list || list->Skip(1) != S_OK) return false;
    std::size_t count = 1;
    while (list->Skip(1) == S_OK) ++count;
    list->Reset();
    std::vector<IBaseFilter*> filters;
    IBaseFilter* filter = nullptr;
    while (filters.size() < count && list->Next(1, &filter, nullptr) == S_OK) filters.push_back(filter);
    list.Reset();
    for (IBaseFilter* f : filters) {
        graph->RemoveFilter(f);
        // Removing and re-adding a filter drops all of its connections; with dropEarlierSources, a
        // filter that has an "Output" pin and is not the new source stays out. Release balances
        // the reference that Next handed out.
        if (!dropEarlierSources || f == source || !HasOutputPin(f)) graph->AddFilter(f, nullptr);
        f->Release();
    }
    graph->Render(pin.Get());
    pin.Reset();
    if (seeking) {
        LONGLONG start = 0;
        // Rewinds to the start and leaves the stop position as it is.
        seeking->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    }
    control->Run();
    return true;
}
