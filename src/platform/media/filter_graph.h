#pragma once
// The filter graph behind CLSID_FilterGraph: one object answering IGraphBuilder,
// IMediaControl, IMediaSeeking, IMediaEventEx, IMediaEventSink and IBasicAudio. A graph told
// to notify a window plays long files (music) through the mixer's one streamed sound, and
// reports their end as EC_COMPLETE; any other graph decodes its files whole and plays them on
// a mixer channel of its own, so many can sound at once.
#include <atomic>
#include <memory>
#include <vector>

#include "platform/media/dshow.h"
#include "platform/media/graph_events.h"
#include "platform/media/graph_filters.h"

namespace media {

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaSeeking,
                          public IMediaEventEx,
                          public IMediaEventSink,
                          public IBasicAudio {
public:
    FilterGraph();

    HRESULT QueryInterface(REFGUID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT EnumFilters(IEnumFilters** filters) override;
    HRESULT Render(IPin* output) override;
    // Adds the file's source, drops every other source and renders it.
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
    HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) override;

    HRESULT Run() override;
    HRESULT Stop() override;
    HRESULT GetState(LONG msTimeout, OAFilterState* state) override;

    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;

    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long msTimeout) override;
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData) override;
    HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) override;

    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;
    HRESULT put_Balance(long balance) override;
    HRESULT get_Balance(long* balance) override;

private:
    ~FilterGraph();

    AudioRendererFilter* Renderer() const;
    SourceFilter* Connected() const;
    bool Contains(IBaseFilter* filter) const;
    // Starts the connected source at the held position.
    bool StartConnected();
    void StopConnected();
    void ApplyLevels();

    std::atomic<ULONG> refs_{1};
    std::vector<ComPtr<IBaseFilter>> filters_;
    std::shared_ptr<GraphEventQueue> events_ = std::make_shared<GraphEventQueue>();
    OAFilterState state_ = State_Stopped;
    REFERENCE_TIME position_ = 0;
    REFERENCE_TIME stop_ = -1;  // -1: the end of the source
    long volume_ = 0;
    long balance_ = 0;
};

}  // namespace media
