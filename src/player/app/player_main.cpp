#include "player/app/player_main.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>

#include "platform/d3d9/deferred_textures.h"
#include "platform/dxut/dxut.h"
#include "platform/win32/process_heap.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_user.h"
#include "player/app/idle_pacing.h"
#include "player/app/player_app.h"
#include "player/app/window_size.h"

namespace {

constexpr int kTitleId = 6;
constexpr int kWidthId = 7;
constexpr int kHeightId = 8;
constexpr WPARAM kCloseCommand = 40001;
constexpr DWORD kLostDeviceSleepMs = 50;

// Decimal value of a text as the C runtime's wide atoi reads it: blanks, a sign, digits.
int ParseInt(const WCHAR* text)
{
    while (*text == u' ' || *text == u'\t') ++text;
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') ++text;
    long long value = 0;
    for (; *text >= u'0' && *text <= u'9' && value < 0x7FFFFFFF; ++text) value = value * 10 + (*text - u'0');
    value = std::min<long long>(value, 0x7FFFFFFF);
    return static_cast<int>(negative ? -value : value);
}

// A refresh period of the display the device shows on; none when time advances by a fixed
// step.
double DisplayFrameBudget()
{
    D3DDISPLAYMODE mode{};
    if (IDirect3D9* d3d = DXUTGetD3DObject(); !d3d || FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        mode.RefreshRate = 0;
    return FrameBudgetSeconds(mode.RefreshRate, DXUTIsTimeFixed());
}

// How long one idle pass may give each piece of work done ahead (the driver's waiting
// textures, the heap's new pages): a quarter of a frame where the clock drives the show; all
// at once where a fixed step sets the time, since no frame is late.
double SpareWorkSeconds(double frameBudget)
{
    return frameBudget > 0.0 ? frameBudget / 4.0 : std::numeric_limits<double>::infinity();
}

void RenderAndWaitWhileLost()
{
    DXUTRender3DEnvironment();
    if (IDirect3DDevice9* device = DXUTGetD3DDevice(); device && device->TestCooperativeLevel() == D3DERR_DEVICELOST) {
        Sleep(kLostDeviceSleepMs);
    }
}

// Offers the cursor position (client coordinates of the main window) to the current
// slide's visual objects, last to first. Null when there is no slide to offer it to.
std::vector<PointerTarget*> PointerTargets(POINT& position)
{
    GetCursorPos(&position);
    ScreenToClient(PlayerMainWindow(), &position);
    PlayerProject* project = ThePlayerApp().Project();
    if (!project || !project->HasCurrentSlide()) return {};
    std::vector<PointerTarget*> targets = project->CurrentVisualObjects();
    return std::vector<PointerTarget*>(targets.rbegin(), targets.rend());
}

}  // namespace

int PlayerWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    try {
        int count = 0;
        LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
        const bool hasPath = args && count >= 2;
        const std::u16string path = hasPath ? args[1] : u"";
        LocalFree(args);
        if (!PlayerInitInstance(instance, hasPath ? path.c_str() : nullptr)) return 1;

        const double frameBudget = DisplayFrameBudget();
        bool frameShown = false, texturesWaiting = true;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
        while (message.message != WM_QUIT) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            } else {
                const auto began = std::chrono::steady_clock::now();
                // The first frame shows before the pictures and render targets of later slides
                // go to the driver; they follow in the frames after it, so that no later slide
                // waits for them at its change.
                if (frameShown && texturesWaiting)
                    texturesWaiting = !d3d9gl::SendDeferredTextures(DXUTGetD3DDevice(), SpareWorkSeconds(frameBudget));
                // What the last frames grew the heap by, written before the next slide's first
                // frame takes it.
                if (frameShown) win32::PrepareHeapGrowth(SpareWorkSeconds(frameBudget));
                // What the renderer would otherwise build in the next slide's first frame.
                if (frameShown) ThePlayerApp().RehearseComingDraws(SpareWorkSeconds(frameBudget));
                RenderAndWaitWhileLost();
                frameShown = true;
                const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - began;
                Sleep(IdleSleepMs(frameBudget, spent.count()));
            }
        }
        ThePlayerApp().SaveDrawStates();
        return 0;
    } catch (...) {
        return 1;
    }
}

bool PlayerInitInstance(HINSTANCE instance, LPCWSTR projectPath)
{
    WNDCLASSEXW windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = PlayerWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = u"Morvelin";
    if (!RegisterClassExW(&windowClass)) return false;

    WCHAR heightText[260] = {}, widthText[260] = {}, title[260] = {};
    LoadStringW(instance, kHeightId, heightText, 260);
    LoadStringW(instance, kWidthId, widthText, 260);
    LoadStringW(instance, kTitleId, title, 260);
    const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
    const SIZE size = FitClientToScreen(ParseInt(widthText), ParseInt(heightText), screenWidth, screenHeight);

    HWND window = CreateWindowExW(0, u"Morvelin", title, WS_SYSMENU, (screenWidth - size.cx) / 2,
                                  (screenHeight - size.cy) / 2, size.cx, size.cy, nullptr, nullptr, instance, nullptr);
    if (!window) return false;
    // Whatever the frame takes, the client area gets exactly the computed size.
    RECT client;
    GetClientRect(window, &client);
    SetWindowPos(window, nullptr, 0, 0, 2 * size.cx - client.right, 2 * size.cy - client.bottom, SWP_NOMOVE);
    return ThePlayerApp().Start(instance, window, projectPath);
}

LRESULT PlayerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        RenderAndWaitWhileLost();
        return 1;
    }
    case WM_SETCURSOR: {
        POINT at;
        int claimed = 0;
        for (PointerTarget* target : PointerTargets(at)) claimed += target->HoverAt(at.x, at.y);
        if (claimed > 0) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        POINT at;
        for (PointerTarget* target : PointerTargets(at)) target->ClickAt(at.x, at.y);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_KEYDOWN:
        SendMessageW(PlayerMainWindow(), WM_CLOSE, 0, 0);
        return 0;
    case WM_COMMAND:
        if (wParam == kCloseCommand) SendMessageW(PlayerMainWindow(), WM_CLOSE, 0, 0);
        return 0;
    case WM_APP:
        if (PlayerSubsystems* subsystems = ThePlayerApp().Subsystems()) subsystems->OnMusicNotification();
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
