/*
 * Exercises a filter graph through the DirectShow interfaces, using wave and MP3 files written
 * into a per-test temporary folder. Graph gathers the control, seeking, event and audio interfaces
 * queried from one graph builder. A test adds a source, renders its output pin and runs the graph,
 * then polls positions or the event queue. Playback runs in real time, so each wait polls against
 * a deadline instead of sleeping for a fixed span. Event tests either read the queue directly or
 * look for the window message the graph posts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/media/dshow.h"
#include "platform/media/wave_fixtures.h"
#include "platform/win32/text_encoding.h"
#include "platform/win32/win_user.h"
#include "test_support/unique_temp_folder.h"

namespace {

using namespace std::chrono_literals;

// Holds the interfaces of one graph, all queried from the same builder, so they share its filters,
// positions and event queue; each holder drops its reference when the Graph goes.
struct Graph {
    ComPtr<IGraphBuilder> builder;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaSeeking> seeking;
    ComPtr<IMediaEventEx> events;
    ComPtr<IMediaEventSink> sink;
    ComPtr<IBasicAudio> audio;

    // When notify is non-null it is registered to receive WM_APP for queued events; the default
    // null registers no window.
    explicit Graph(HWND notify = nullptr)
    {
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(builder.ReleaseAndGetAddressOf())),
                  S_OK);
        builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(control.ReleaseAndGetAddressOf()));
        builder->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(seeking.ReleaseAndGetAddressOf()));
        builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(events.ReleaseAndGetAddressOf()));
        builder->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(sink.ReleaseAndGetAddressOf()));
        builder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(audio.ReleaseAndGetAddressOf()));
        // The tests need all five interfaces, and this check reports at once if any query came
        // back empty.
        EXPECT_TRUE(control && seeking && events && sink && audio);
        events->SetNotifyWindow(reinterpret_cast<OAHWND>(notify), WM_APP, 0);
    }

    // expected lets a test check a failing HRESULT as well as success; the file path is passed
    // both as the file to open and as the filter's name.
    ComPtr<IBaseFilter> AddSource(const std::filesystem::path& file, HRESULT expected = S_OK)
    {
        const std::u16string path = Utf8ToUtf16(file.string());
        ComPtr<IBaseFilter> source;
        EXPECT_EQ(builder->AddSourceFilter(path.c_str(), path.c_str(), source.ReleaseAndGetAddressOf()), expected);
        return source;
    }

    // Renders from the source's pin named Output, rewinds the current position to 0 without
    // touching the stop position, then runs; each ASSERT returns from this helper at the first
    // failing step.
    void RenderAndRun(IBaseFilter* source)
    {
        ComPtr<IPin> pin;
        ASSERT_EQ(source->FindPin(u"Output", pin.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(builder->Render(pin.Get()), S_OK);
        LONGLONG zero = 0;
        seeking->SetPositions(&zero, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
        ASSERT_EQ(control->Run(), S_OK);
    }

    // Counts filters by taking one at a time from the enumerator and releasing each reference Next
    // hands out; the tests use it to show that failed or replaced sources leave nothing behind.
    int FilterCount()
    {
        ComPtr<IEnumFilters> list;
        builder->EnumFilters(list.ReleaseAndGetAddressOf());
        int n = 0;
        IBaseFilter* f = nullptr;
        while (list->Next(1, &f, nullptr) == S_OK) {
            f->Release();
            ++n;
        }
        return n;
    }

    // Positions until the source has played to its end (the silent driver plays in real time).
    bool ReachesEnd()
    {
        // Polls every 10 ms for up to 5 s; the end is reached once the current position has caught
        // up with the stop position.
        for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;) {
            LONGLONG current = 0;
            LONGLONG stop = 0;
            seeking->GetPositions(&current, &stop);
            if (current >= stop) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

class FilterGraphTest : public ::testing::Test {
protected:
    UniqueTempFolder folder;
};

TEST_F(FilterGraphTest, AShortSoundIsDecodedWholeAndPlaysToItsEnd)
{
    // 4410 mono frames at 22050 Hz last 0.2 s.
    wave_fixtures::WriteFile(folder / "blip.wav", wave_fixtures::MakeWave(22050, 1, 4410));
    Graph graph;
    ComPtr<IBaseFilter> source = graph.AddSource(folder / "blip.wav");
    ASSERT_TRUE(source);
    LONGLONG duration = -1;
    // Before rendering, no filter can report a duration, so the call fails and sets the out value
    // to 0 instead of leaving it at -1.
    EXPECT_EQ(graph.seeking->GetDuration(&duration), E_FAIL) << "nothing is rendered yet";
    EXPECT_EQ(duration, 0);
    graph.RenderAndRun(source.Get());
    graph.seeking->GetDuration(&duration);
    EXPECT_EQ(duration, 2'000'000);  // 0.2 s in 100-ns units
    OAFilterState state = -1;
    graph.control->GetState(100, &state);
    EXPECT_EQ(state, State_Running);
    LONGLONG current = -1;
    LONGLONG stop = -1;
    graph.seeking->GetPositions(&current, &stop);
    // Straight after Run the position is still before the stop, so the end has not been reached at
    // once.
    EXPECT_LT(current, stop);
    EXPECT_TRUE(graph.ReachesEnd());
    // The end does not stop the graph: its owner does.
    graph.control->GetState(100, &state);
    EXPECT_EQ(state, State_Running);
    graph.control->Stop();
    graph.control->GetState(100, &state);
    EXPECT_EQ(state, State_Stopped);
}

TEST_F(FilterGraphTest, AGraphThatNotifiesAWindowStreamsAndQueuesTheEnd)
{
    // 4410 stereo frames at 44100 Hz play for 0.1 s.
    wave_fixtures::WriteFile(folder / "track.wav", wave_fixtures::MakeWave(44100, 2, 4410));
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"GraphNotifyTest";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, u"GraphNotifyTest", u"", WS_SYSMENU, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    {
        // Passing the window makes the constructor register it through SetNotifyWindow for WM_APP.
        Graph graph(window);
        ComPtr<IBaseFilter> source = graph.AddSource(folder / "track.wav");
        ASSERT_TRUE(source);
        graph.RenderAndRun(source.Get());
        long code = 0;
        LONG_PTR p1 = 0;
        LONG_PTR p2 = 0;
        bool completed = false;
        // Reads the queue with a zero timeout every 10 ms, for up to 5 s, until the completion
        // event appears.
        for (auto until = std::chrono::steady_clock::now() + 5s; !completed && std::chrono::steady_clock::now() < until;) {
            completed = graph.events->GetEvent(&code, &p1, &p2, 0) == S_OK;
            if (!completed) std::this_thread::sleep_for(10ms);
        }
        ASSERT_TRUE(completed);
        EXPECT_EQ(code, EC_COMPLETE);
        // A second read finds the queue empty, so completion is queued once and not on every poll.
        EXPECT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), E_ABORT) << "one end, one event";
        MSG m;
        // Queuing the event also posted WM_APP to the window; PM_REMOVE takes it off the thread's
        // message queue.
        ASSERT_TRUE(PeekMessageW(&m, window, WM_APP, WM_APP, PM_REMOVE));
        EXPECT_EQ(m.message, WM_APP);
        LONGLONG current = 0;
        LONGLONG stop = 0;
        graph.seeking->GetPositions(&current, &stop);
        // At completion the current position equals the stop position; it does not run past it.
        EXPECT_EQ(current, stop);
        // Stopping is not an end: nothing more is queued.
        graph.control->Stop();
        EXPECT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    }
    // The window is destroyed only after the inner block has released the graph that notifies it.
    DestroyWindow(window);
}

TEST_F(FilterGraphTest, FilesThatAreMissingOrNoSoundGiveNoSource)
{
    // Five text bytes under an .mp3 name; missing.mp3 is never written.
    wave_fixtures::WriteFile(folder / "text.mp3", {'h', 'e', 'l', 'l', 'o'});
    auto broken = wave_fixtures::MakeWave(8000, 1, 100);
    // Byte 40 is the low byte of the data chunk's size in a wave with a 16-byte format chunk; 100
    // mono frames give 200 bytes, so 0xFF claims 255.
    broken[40] = 0xFF;  // data size past the end
    wave_fixtures::WriteFile(folder / "broken.wav", broken);
    for (bool streamed : {false, true}) {
        // Each round uses a fresh graph, first with no notify window and then with a non-null
        // handle that is no real window; both rounds must refuse the same files.
        Graph graph(streamed ? reinterpret_cast<HWND>(1) : nullptr);
        for (const char* name : {"missing.mp3", "text.mp3", "broken.wav"}) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(graph.AddSource(folder / name, VFW_E_UNKNOWN_FILE_TYPE));
            const std::u16string path = Utf8ToUtf16((folder / name).string());
            // RenderFile must fail too for each file, whatever HRESULT it returns.
            EXPECT_TRUE(FAILED(graph.builder->RenderFile(path.c_str(), nullptr)));
        }
        // The failed loads must leave no filter in the graph.
        EXPECT_EQ(graph.FilterCount(), 0);
    }
}

TEST_F(FilterGraphTest, AnMp3IsMeasuredWhetherStreamedOrDecoded)
{
    wave_fixtures::WriteFile(folder / "long.mp3", wave_fixtures::MakeSilentMp3(3204));
    for (bool streamed : {false, true}) {
        Graph graph(streamed ? reinterpret_cast<HWND>(1) : nullptr);
        ComPtr<IBaseFilter> source = graph.AddSource(folder / "long.mp3");
        ASSERT_TRUE(source);
        ComPtr<IPin> pin;
        source->FindPin(u"Output", pin.ReleaseAndGetAddressOf());
        graph.builder->Render(pin.Get());
        LONGLONG duration = 0;
        // The duration is read after Render without running the graph, and both rounds must agree.
        graph.seeking->GetDuration(&duration);
        // 3204 frames of 1152 samples at 44.1 kHz.
        EXPECT_NEAR(static_cast<double>(duration) / 1e7, 83.696, 0.01) << streamed;
    }
}

TEST_F(FilterGraphTest, RenderFileKeepsOnlyTheNewSourceAndTheRenderer)
{
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        wave_fixtures::WriteFile(folder / name, wave_fixtures::MakeWave(8000, 1, 800));
    Graph graph;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        const std::u16string path = Utf8ToUtf16((folder / name).string());
        EXPECT_EQ(graph.builder->RenderFile(path.c_str(), nullptr), S_OK);
        // After each RenderFile the graph holds exactly two filters, so the previous file's source
        // does not stay alongside the new one.
        EXPECT_EQ(graph.FilterCount(), 2) << name;
    }
}

TEST_F(FilterGraphTest, RemovingAFilterDropsItsConnection)
{
    // 8000 mono frames at 8000 Hz make 1 s, which is the 10,000,000 units checked at the end.
    wave_fixtures::WriteFile(folder / "a.wav", wave_fixtures::MakeWave(8000, 1, 8000));
    Graph graph;
    ComPtr<IBaseFilter> source = graph.AddSource(folder / "a.wav");
    graph.RenderAndRun(source.Get());
    ComPtr<IEnumFilters> list;
    graph.builder->EnumFilters(list.ReleaseAndGetAddressOf());
    IBaseFilter* all[2] = {};
    ULONG fetched = 0;
    // Next returns S_OK only when it has fetched both requested filters, here the source and its
    // renderer.
    ASSERT_EQ(list->Next(2, all, &fetched), S_OK);
    for (IBaseFilter* f : all) {
        // Removing a filter disconnects its pins; adding it back with no name leaves it in the
        // graph but unconnected.
        EXPECT_EQ(graph.builder->RemoveFilter(f), S_OK);
        EXPECT_EQ(graph.builder->AddFilter(f, nullptr), S_OK);
        // Drops the reference Next handed out; the graph keeps its own.
        f->Release();
    }
    LONGLONG duration = 0;
    EXPECT_EQ(graph.seeking->GetDuration(&duration), E_FAIL) << "the renderer lost its source";
    ComPtr<IPin> pin;
    source->FindPin(u"Output", pin.ReleaseAndGetAddressOf());
    // Rendering the source again connects it to the renderer already in the graph instead of
    // creating another.
    EXPECT_EQ(graph.builder->Render(pin.Get()), S_OK);
    EXPECT_EQ(graph.FilterCount(), 2) << "the renderer in the graph is reused";
    EXPECT_EQ(graph.seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 10'000'000);
}

TEST_F(FilterGraphTest, EventsComeOutInOrderAndDelayedOnesAfterTheirDelay)
{
    Graph graph;
    // Two immediate events, a user code with parameter 7 and then completion, must come out in the
    // order they went in.
    graph.sink->Notify(EC_USER + 1, 7, 0);
    graph.sink->Notify(EC_COMPLETE, 0, 0);
    // Long enough that a loaded machine cannot reach the empty-queue check after it is due.
    ASSERT_EQ(NotifyGraphEventAfter(graph.sink.Get(), EC_USER + 2, 9, 1000), S_OK);
    long code = 0;
    LONG_PTR p1 = 0;
    LONG_PTR p2 = 0;
    ASSERT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_USER + 1);
    EXPECT_EQ(p1, 7);
    ASSERT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    // The delayed event is not due yet, so the queue reads as empty and returns E_ABORT.
    EXPECT_EQ(graph.events->GetEvent(&code, &p1, &p2, 0), E_ABORT);
    HRESULT got = E_ABORT;
    // Waits up to 20 s, in 10 ms steps, for the delayed event to become readable.
    for (auto until = std::chrono::steady_clock::now() + 20s; got != S_OK && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(10ms);
        got = graph.events->GetEvent(&code, &p1, &p2, 0);
    }
    ASSERT_EQ(got, S_OK);
    EXPECT_EQ(code, EC_USER + 2);
    EXPECT_EQ(p1, 9);
}

TEST_F(FilterGraphTest, VolumeAndBalanceKeepTheirRanges)
{
    Graph graph;
    // Volume tops out at 0, so -2000 is accepted and 1 is refused with E_INVALIDARG.
    EXPECT_EQ(graph.audio->put_Volume(-2000), S_OK);
    EXPECT_EQ(graph.audio->put_Volume(1), E_INVALIDARG);
    // Balance runs from -10000 to 10000, so -10001 is refused.
    EXPECT_EQ(graph.audio->put_Balance(-10001), E_INVALIDARG);
    EXPECT_EQ(graph.audio->put_Balance(4000), S_OK);
    long v = 0;
    long b = 0;
    // The refused calls leave the accepted values in place.
    graph.audio->get_Volume(&v);
    graph.audio->get_Balance(&b);
    EXPECT_EQ(v, -2000);
    EXPECT_EQ(b, 4000);
}

}  // namespace
