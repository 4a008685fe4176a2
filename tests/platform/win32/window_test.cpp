/*
 * Exercises the Win32 window layer through a test class whose procedure records each dispatched
 * message together with the cursor position in client coordinates. SetUp registers that class once
 * per process, creates a fresh 64×48 window at (30, 40), dispatches its creation messages and
 * clears the record, so each test sees only its own traffic. TearDown destroys the window and
 * drains the queue again, which also consumes the quit message posted on WM_DESTROY. The tests
 * cover simulated input, close and quit ordering, posting from another thread, sizing and
 * painting. The system-metrics and message-box tests use no window.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win32/win_user.h"

namespace {

// One recorded dispatch: the raw message arguments plus the cursor position, in client
// coordinates, at the moment of dispatch.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    POINT cursorClient;
};
// Global because a window procedure has no per-test state; SetUp clears it after creation.
std::vector<Received> g_received;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT p{};
    // The cursor is read at dispatch time, so tests can check that simulated input moved it to the
    // client position it carries.
    GetCursorPos(&p);
    ScreenToClient(window, &p);
    g_received.push_back({message, wParam, lParam, p});
    // Exit code 7 lets the close test tell this quit apart from any other.
    if (message == WM_DESTROY) PostQuitMessage(7);
    // Default handling is kept so WM_CLOSE destroys the window and WM_SETCURSOR puts up the class
    // cursor.
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registration happens once per process, because registering the same class name a second
        // time fails.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc;
            wc.style = CS_HREDRAW | CS_VREDRAW;
            wc.lpfnWndProc = RecordingProc;
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = u"WindowTest";
            ASSERT_NE(RegisterClassExW(&wc), 0);
            registered = true;
        }
        window = CreateWindowExW(0, u"WindowTest", u"test", WS_SYSMENU, 30, 40, 64, 48, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        // Creation messages are dispatched and then forgotten, so every test starts from an empty
        // record.
        Drain();
        g_received.clear();
    }
    void TearDown() override
    {
        DestroyWindow(window);
        Drain();
    }
    // Dispatches everything waiting, the quit message included; returns the messages taken.
    std::vector<UINT> Drain()
    {
        std::vector<UINT> taken;
        MSG m;
        // A null window filter also takes thread messages, WM_QUIT included, so nothing is left
        // over for the next test.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            taken.push_back(m.message);
            DispatchMessageW(&m);
        }
        return taken;
    }
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> list;
        for (const auto& r : g_received) list.push_back(r.message);
        return list;
    }
    HWND window = nullptr;
};

TEST_F(WindowTest, InputArrivesAsWindowMessagesWithClientPositions)
{
    win32::SimulateMouseMove(window, 10, 12);
    win32::SimulateLeftClick(window, 20, 22);
    win32::SimulateKeyDown(window, 'Q');
    Drain();
    // The mouse move is seen as WM_SETCURSOR, with the hit-test code in the low word of lParam; no
    // WM_MOUSEMOVE is recorded.
    ASSERT_EQ(Messages(), (std::vector<UINT>{WM_SETCURSOR, WM_LBUTTONDOWN, WM_KEYDOWN}));
    EXPECT_EQ(g_received[0].cursorClient.x, 10);
    EXPECT_EQ(g_received[0].cursorClient.y, 12);
    EXPECT_EQ(LOWORD(std::uintptr_t(g_received[0].lParam)), HTCLIENT);
    // The click carries client coordinates in lParam: x in the low word and y in the high word.
    EXPECT_EQ(GET_X_LPARAM(g_received[1].lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(g_received[1].lParam), 22);
    // The click also moves the cursor, so the position read inside the procedure matches it.
    EXPECT_EQ(g_received[1].cursorClient.x, 20);
    EXPECT_EQ(g_received[2].wParam, WPARAM('Q'));
    // The default handling of WM_SETCURSOR puts up the class cursor.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(WindowTest, CloseRequestDestroysAndQuitFollowsPostedMessagesThenPaint)
{
    HWND other = CreateWindowExW(0, u"WindowTest", u"other", WS_SYSMENU, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(other, SW_SHOW);  // a window waiting for paint
    PostMessageW(other, WM_APP, 1, 2);
    // The close request is posted after WM_APP, so it must come out second.
    win32::SimulateCloseRequest(window);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_APP);
    DispatchMessageW(&m);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_CLOSE);
    DispatchMessageW(&m);  // default handling destroys; the procedure posts quit
    EXPECT_FALSE(IsWindow(window));
    // WM_QUIT comes after every posted message but before WM_PAINT; a PM_NOREMOVE peek leaves it
    // in place for the next call.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
    // WM_PAINT is produced last, once nothing else is waiting, for the other window that was shown
    // and is still invalid.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    EXPECT_EQ(m.hwnd, other);
    DispatchMessageW(&m);
    // Dispatching that paint through the default procedure left the queue empty, so no second
    // paint follows.
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    DestroyWindow(other);
    Drain();
}

TEST_F(WindowTest, PostsFromOtherThreadsArriveInOrder)
{
    std::thread poster([this] {
        // Posts go from another thread to this thread's window; joining before Drain makes sure
        // all 100 are queued.
        for (int i = 0; i < 100; ++i) PostMessageW(window, WM_APP, WPARAM(i), 0);
    });
    poster.join();
    Drain();
    ASSERT_EQ(g_received.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(g_received[size_t(i)].wParam, WPARAM(i));
    // An address that is not a window handle is refused with FALSE.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(&g_received), WM_APP, 0, 0));
}

TEST_F(WindowTest, ClientSizeFollowsSetWindowPosAndPaintValidates)
{
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    // The client size equals the 64×48 given to CreateWindowExW, so the outer rectangle adds
    // nothing here.
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 48);
    // SWP_NOMOVE keeps the position at (30, 40) while the size changes to 100×50.
    SetWindowPos(window, nullptr, 0, 0, 100, 50, SWP_NOMOVE);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 30);
    EXPECT_EQ(outer.top, 40);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 100);
    EXPECT_EQ(client.bottom, 50);

    ShowWindow(window, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(window));
    // Showing makes the window invalid once; after one WM_PAINT is dispatched, no further paints
    // come.
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_PAINT}));  // once, then valid
    // A null window invalidates every window, so exactly one paint comes again.
    InvalidateRect(nullptr, nullptr, TRUE);
    EXPECT_EQ(Drain(), (std::vector<UINT>{WM_PAINT}));
}

TEST(SystemMetrics, UsableScreenIsWithinTheScreen)
{
    // The full-screen metrics give the usable area, which can be no larger than the screen.
    const int width = GetSystemMetrics(SM_CXFULLSCREEN), height = GetSystemMetrics(SM_CYFULLSCREEN);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_LE(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(height, GetSystemMetrics(SM_CYSCREEN));
}

TEST(MessageBox, HeadlessWritesCaptionAndTextToStderr)
{
    ::testing::internal::CaptureStderr();
    // Without a display the box cannot be shown, so it returns IDOK and writes "caption: text" to
    // stderr.
    EXPECT_EQ(MessageBoxW(nullptr, u"Something failed.", u"Title", MB_ICONERROR), IDOK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Title: Something failed.\n");
}

}  // namespace
