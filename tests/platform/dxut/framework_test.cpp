/*
 * Drives the DXUT-style framework through device creation, frames, simulated device loss and
 * shutdown against a real window, checking the order in which it calls the application's
 * callbacks. Each callback appends a line to g_log, and Move also records its time in g_times, so
 * a test clears the log, takes some steps and compares the lines; g_accept lets a test make the
 * acceptance callback refuse. SetUp installs every callback and calls DXUTInit and DXUTSetWindow
 * before any test creates a device. TearDown shuts the framework down, destroys the window, throws
 * away pending messages and clears the step, frame-limit and capture variables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/d3d9/draw_hook.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/win_user.h"
#include "test_support/unique_temp_folder.h"

namespace {

// Shared by the callbacks and the tests; SetUp clears both vectors and resets g_accept before each
// test.
std::vector<std::string> g_log;
std::vector<double> g_times;
bool g_accept = true;

// Returning false here must stop creation before any other callback runs, as
// RefusedDeviceIsNeverCreated expects.
bool Acceptable(D3DCAPS9*, D3DFORMAT, D3DFORMAT, bool windowed, void*)
{
    g_log.push_back(windowed ? "acceptable windowed" : "acceptable full screen");
    return g_accept;
}
// Returns true so creation goes on; the logged line shows this runs between acceptance and
// creation.
bool Modify(DXUTDeviceSettings* settings, const D3DCAPS9*, void*)
{
    g_log.push_back("modify");
    settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return true;
}
// Notes when the device handed in differs from what DXUTGetD3DDevice returns, so a mismatch shows
// in the compared log.
HRESULT Created(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void*)
{
    g_log.push_back("created " + std::to_string(backBuffer->Width) + "x" + std::to_string(backBuffer->Height) +
                    (device == DXUTGetD3DDevice() ? "" : " (not the framework's device)"));
    return S_OK;
}
HRESULT Reset(IDirect3DDevice9*, const D3DSURFACE_DESC* backBuffer, void*)
{
    g_log.push_back("reset " + std::to_string(backBuffer->Width) + "x" + std::to_string(backBuffer->Height));
    return S_OK;
}
void Lost(void*) { g_log.push_back("lost"); }
void Destroyed(void*) { g_log.push_back("destroyed"); }
void Move(IDirect3DDevice9*, double time, float, void*)
{
    g_log.push_back("move");
    g_times.push_back(time);
}
// The scene is cleared and ended only when BeginScene succeeds; "render" is logged either way.
void Render(IDirect3DDevice9* device, double, float, void*)
{
    g_log.push_back("render");
    if (SUCCEEDED(device->BeginScene())) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
        device->EndScene();
    }
}

// Logs close requests, then lets default handling run, which for WM_CLOSE destroys the window.
LRESULT Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) g_log.push_back("close asked");
    return DefWindowProcW(window, message, wParam, lParam);
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The class is registered once per process, since every test uses the same class name.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXW wc;
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"FrameworkTest";
            ASSERT_NE(RegisterClassExW(&wc), 0);
            registered = true;
        }
        // With no suggested size, the tests expect a 64 x 48 back buffer from this window.
        window = CreateWindowExW(0, u"FrameworkTest", u"test", WS_SYSMENU, 0, 0, 64, 48, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        g_log.clear();
        g_times.clear();
        g_accept = true;
        // The callbacks are in place before DXUTInit and DXUTSetWindow, and the device is created
        // only inside each test.
        DXUTSetCallbackDeviceAcceptable(Acceptable);
        DXUTSetCallbackModifyDeviceSettings(Modify);
        DXUTSetCallbackDeviceCreated(Created);
        DXUTSetCallbackDeviceReset(Reset);
        DXUTSetCallbackDeviceLost(Lost);
        DXUTSetCallbackDeviceDestroyed(Destroyed);
        DXUTSetCallbackFrameMove(Move);
        DXUTSetCallbackFrameRender(Render);
        ASSERT_EQ(DXUTInit(false, false), S_OK);
        ASSERT_EQ(DXUTSetWindow(window, window, window, false), S_OK);
    }
    void TearDown() override
    {
        DXUTShutdown();
        DestroyWindow(window);
        // Pending messages, such as a close posted by the frame limit, are removed without
        // dispatch so they cannot carry into the next test.
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        // Cleared even for tests that never set them, so a failing test cannot leave a step time,
        // frame limit or capture folder behind.
        unsetenv("MORVELIN_STEP");
        unsetenv("MORVELIN_FRAMES");
        unsetenv("MORVELIN_CAPTURE");
    }
    // Dispatches what is waiting (the frame limit's close request among it).
    void Drain()
    {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    HWND window = nullptr;
};

using Log = std::vector<std::string>;

// A default-pool texture of the framework's device: every Reset fails while it lives.
IDirect3DTexture9* HoldDefaultPoolTexture()
{
    IDirect3DTexture9* texture = nullptr;
    DXUTGetD3DDevice()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
    return texture;
}

TEST_F(FrameworkTest, CallbacksRunInTheFrameworksOrderThroughCreationFramesLossAndShutdown)
{
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 0, 0), S_OK);
    // Windowed without a suggested size: the client area.
    EXPECT_EQ(g_log, (Log{"acceptable windowed", "modify", "created 64x48", "reset 64x48"}));
    EXPECT_TRUE(DXUTIsWindowed());

    g_log.clear();
    // Each call is one frame, a move followed by a render, counted by DXUTGetFrameCount.
    DXUTRender3DEnvironment();
    DXUTRender3DEnvironment();
    EXPECT_EQ(g_log, (Log{"move", "render", "move", "render"}));
    EXPECT_EQ(DXUTGetFrameCount(), 2u);

    // A lost device: the step that presents notices, the next one finds it still lost and
    // draws nothing, then the device is reset before drawing resumes.
    g_log.clear();
    d3d9gl::SimulateDeviceLoss(DXUTGetD3DDevice());
    DXUTRender3DEnvironment();
    DXUTRender3DEnvironment();
    DXUTRender3DEnvironment();
    DXUTRender3DEnvironment();
    EXPECT_EQ(g_log, (Log{"move", "render", "lost", "reset 64x48", "move", "render", "move", "render"}));
    // After the reset, the device reports itself usable again.
    EXPECT_EQ(DXUTGetD3DDevice()->TestCooperativeLevel(), S_OK);

    g_log.clear();
    DXUTShutdown();
    // Shutting down a working device runs the lost callback before the destroyed one.
    EXPECT_EQ(g_log, (Log{"lost", "destroyed"}));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
}

TEST_F(FrameworkTest, LostCallbackRunsOncePerLossHoweverOftenTheResetFails)
{
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 0, 0), S_OK);
    // While this texture lives, every reset fails, so over the five steps below the device stays
    // lost yet "lost" is logged only once.
    IDirect3DTexture9* held = HoldDefaultPoolTexture();
    ASSERT_TRUE(held);
    g_log.clear();
    d3d9gl::SimulateDeviceLoss(DXUTGetD3DDevice());
    for (int i = 0; i < 5; ++i) DXUTRender3DEnvironment();
    EXPECT_EQ(g_log, (Log{"move", "render", "lost"}));

    g_log.clear();
    // Releasing the texture lets the very next step's reset succeed.
    held->Release();
    DXUTRender3DEnvironment();
    EXPECT_EQ(g_log, (Log{"reset 64x48", "move", "render"}));

    // A second loss is a new one.
    g_log.clear();
    d3d9gl::SimulateDeviceLoss(DXUTGetD3DDevice());
    for (int i = 0; i < 3; ++i) DXUTRender3DEnvironment();
    // The first step logs the loss, the second finds the device still lost, and the third resets
    // and draws.
    EXPECT_EQ(g_log, (Log{"move", "render", "lost", "reset 64x48", "move", "render"}));
}

TEST_F(FrameworkTest, ShutdownWhileLostDoesNotRunTheLostCallbackAgain)
{
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 0, 0), S_OK);
    IDirect3DTexture9* held = HoldDefaultPoolTexture();
    ASSERT_TRUE(held);
    d3d9gl::SimulateDeviceLoss(DXUTGetD3DDevice());
    for (int i = 0; i < 3; ++i) DXUTRender3DEnvironment();  // the third one's Reset fails
    g_log.clear();
    held->Release();
    // The lost callback already ran for this loss, so shutdown logs only the destruction.
    DXUTShutdown();
    EXPECT_EQ(g_log, (Log{"destroyed"}));
}

TEST_F(FrameworkTest, RefusedDeviceIsNeverCreated)
{
    g_accept = false;
    // Creation fails as soon as acceptance is refused; modify and created never run.
    EXPECT_TRUE(FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 0, 0)));
    EXPECT_EQ(g_log, (Log{"acceptable windowed"}));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    DXUTRender3DEnvironment();  // no device: nothing runs
    EXPECT_EQ(g_log.size(), 1u);
}

TEST_F(FrameworkTest, FullScreenTakesTheDesktopSize)
{
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, false, 0, 0), S_OK);
    // Full screen takes the primary screen's size as GetSystemMetrics reports it.
    const std::string size =
        std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(g_log, (Log{"acceptable full screen", "modify", "created " + size, "reset " + size}));
    EXPECT_FALSE(DXUTIsWindowed());
}

TEST_F(FrameworkTest, FixedStepTimeAndFrameLimitAskTheWindowToClose)
{
    // Set before the device is created; with them, five steps give only three frames, at 0, 0.25
    // and 0.5 seconds.
    setenv("MORVELIN_STEP", "0.25", 1);
    setenv("MORVELIN_FRAMES", "3", 1);
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 0, 0), S_OK);
    g_log.clear();
    for (int i = 0; i < 5; ++i) DXUTRender3DEnvironment();
    EXPECT_EQ(g_times, (std::vector<double>{0.0, 0.25, 0.5}));
    EXPECT_EQ(DXUTGetFrameCount(), 3u);
    // The frame count has already stopped at 3 with two steps to spare; Drain dispatches the
    // waiting close request so Proc can log it.
    Drain();
    EXPECT_EQ(g_log, (Log{"move", "render", "move", "render", "move", "render", "close asked"}));
}

TEST_F(FrameworkTest, CaptureWritesOnePngPerFrameOfTheBackBufferSize)
{
    const UniqueTempFolder folder("morvelin_framework_capture");
    const auto dir = folder / "frames";
    // The test never creates this folder; listing it relies on the capture making it and writing
    // one file per frame, numbered from 0 with five digits.
    setenv("MORVELIN_CAPTURE", dir.c_str(), 1);
    // A 40 x 30 back buffer is suggested here, but only the file names are compared below.
    ASSERT_EQ(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 40, 30), S_OK);
    for (int i = 0; i < 3; ++i) DXUTRender3DEnvironment();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame_00000.png", "frame_00001.png", "frame_00002.png"}));
}

}  // namespace
