#pragma once
// The subset of the DirectShow filter-graph interfaces the player's music and MP3 sounds
// use, with their names, argument orders and result codes. A graph holds source filters (one
// per opened file) and one audio renderer; Render connects a source's "Output" pin to the
// renderer, and Run plays the connected source through the platform mixer.
#include <cstdint>

#include "platform/win32/com_object.h"
#include "platform/win32/win_types.h"

using REFERENCE_TIME = LONGLONG;  // 100-nanosecond units
using OAFilterState = LONG;
using LONG_PTR = std::intptr_t;
using OAHWND = LONG_PTR;

constexpr OAFilterState State_Stopped = 0;
constexpr OAFilterState State_Paused = 1;
constexpr OAFilterState State_Running = 2;

// Event codes: the graph played its source to the end; applications post their own from
// EC_USER on.
constexpr long EC_COMPLETE = 0x01;
constexpr long EC_USER = 0x8000;

constexpr DWORD AM_SEEKING_NoPositioning = 0x0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 0x1;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;

constexpr HRESULT E_ABORT = MakeHresult(0x80004004u);
// The file is missing or holds nothing the graph can play.
constexpr HRESULT VFW_E_NOT_FOUND = MakeHresult(0x80040216u);
constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = MakeHresult(0x80040240u);
constexpr HRESULT VFW_E_NOT_IN_GRAPH = MakeHresult(0x8004025Fu);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);

// Class and interface ids of this layer (any distinct values serve: nothing outside the
// process sees them).
inline constexpr CLSID CLSID_FilterGraph{0x6d6f7201, 0x6d65, 0x6469, {0x61, 0x01, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};
inline constexpr IID IID_IGraphBuilder{0x6d6f7202, 0x6d65, 0x6469, {0x61, 0x02, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};
inline constexpr IID IID_IMediaControl{0x6d6f7203, 0x6d65, 0x6469, {0x61, 0x03, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};
inline constexpr IID IID_IMediaSeeking{0x6d6f7204, 0x6d65, 0x6469, {0x61, 0x04, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};
inline constexpr IID IID_IMediaEventEx{0x6d6f7205, 0x6d65, 0x6469, {0x61, 0x05, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};
inline constexpr IID IID_IBasicAudio{0x6d6f7206, 0x6d65, 0x6469, {0x61, 0x06, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};
inline constexpr IID IID_IMediaEventSink{0x6d6f7207, 0x6d65, 0x6469, {0x61, 0x07, 0x67, 0x72, 0x61, 0x70, 0x68, 0x00}};

struct IPin : IUnknown {};

struct IBaseFilter : IUnknown {
    virtual HRESULT FindPin(LPCWSTR id, IPin** pin) = 0;
};

struct IEnumFilters : IUnknown {
    virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
};

struct IFilterGraph : IUnknown {
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
};

struct IGraphBuilder : IFilterGraph {
    virtual HRESULT Render(IPin* output) = 0;
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
    virtual HRESULT AddSourceFilter(LPCWSTR file, LPCWSTR filterName, IBaseFilter** filter) = 0;
};

struct IMediaControl : IUnknown {
    virtual HRESULT Run() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
};

struct IMediaSeeking : IUnknown {
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;
};

struct IMediaEvent : IUnknown {
    // E_ABORT when no event arrives within msTimeout.
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long msTimeout) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

struct IMediaEventEx : IMediaEvent {
    // Each queued event posts message to window (none: nothing is posted).
    virtual HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData) = 0;
};

// Queues an event as if the graph had raised it.
struct IMediaEventSink : IUnknown {
    virtual HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) = 0;
};

// Volume and balance in hundredths of a decibel: volume -10000 (silent) to 0 (full),
// balance -10000 (left only) to 10000 (right only).
struct IBasicAudio : IUnknown {
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;
    virtual HRESULT put_Balance(long balance) = 0;
    virtual HRESULT get_Balance(long* balance) = 0;
};

HRESULT CoInitialize(LPVOID reserved);
HRESULT CoCreateInstance(REFGUID clsid, IUnknown* outer, DWORD context, REFGUID iid, void** object);

// This layer's own: sink.Notify(code, param1, 0) after delayMs on a timer thread. Pending
// notifications are dropped when the process exits.
HRESULT NotifyGraphEventAfter(IMediaEventSink* sink, long code, LONG_PTR param1, DWORD delayMs);
