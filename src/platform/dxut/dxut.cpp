/*
 * Keeps one process-wide framework state holding the registered callbacks, the windows, the
 * Direct3D object, the device and the frame clock. DXUTInit creates the Direct3D object,
 * DXUTSetWindow records the windows, and DXUTCreateDevice then builds the device, running the
 * acceptable and modify callbacks before creation and the created and reset callbacks after it.
 * Each DXUTRender3DEnvironment call resets a lost device when it can, advances time, runs frame
 * move and frame render, optionally captures the back buffer, and presents. The lostNotified flag
 * makes the lost callback run at most once before the next successful reset or the destroy.
 */
#include "platform/dxut/dxut.h"

#include <SDL.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/d3d9/readback.h"
#include "platform/win32/png_files.h"
#include "platform/win32/sdl_window_registry.h"
#include "platform/win32/win_user.h"


namespace {

// A registered callback and the user context handed back to it on every call; each call site
// checks for a null function and then skips the event.
template <class F>
struct Callback {
    F function = nullptr;
    void* context = nullptr;
};

struct Framework {
    Callback<LPDXUTCALLBACKISDEVICEACCEPTABLE> acceptable;
    Callback<LPDXUTCALLBACKMODIFYDEVICESETTINGS> modify;
    Callback<LPDXUTCALLBACKDEVICECREATED> created;
    Callback<LPDXUTCALLBACKDEVICERESET> reset;
    Callback<LPDXUTCALLBACKDEVICELOST> lost;
    Callback<LPDXUTCALLBACKDEVICEDESTROYED> destroyed;
    Callback<LPDXUTCALLBACKFRAMEMOVE> frameMove;
    Callback<LPDXUTCALLBACKFRAMERENDER> frameRender;

    // Set by DXUTInit once the Direct3D object exists; DXUTCreateDevice refuses to run without it.
    bool initialised = false;
    // Decides only whether Report prints; failures are returned either way.
    bool showMessages = true;
    // Both cursor flags are applied to the SDL window only when a full-screen device is created.
    bool showCursorFullScreen = true;
    bool clipCursorFullScreen = true;
    // focus is the window passed to CreateDevice; the other two are the device windows, picked by
    // the windowed flag.
    HWND focus = nullptr, fullScreenWindow = nullptr, windowedWindow = nullptr;

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    // The settings the current device was created with, after the modify callback ran; ResetDevice
    // reuses their presentation parameters.
    DXUTDeviceSettings settings;
    // Handed to the created and reset callbacks; StoreBackBufferDesc rebuilds it after every
    // successful create or reset.
    D3DSURFACE_DESC backBuffer;
    // Set when Present reports a lost device; the next render polls the cooperative level instead
    // of drawing.
    bool deviceLost = false;
    // The lost callback has run and no reset has followed: the application's default-pool
    // objects are gone and must not be released twice, however often a Reset fails.
    bool lostNotified = false;

    // Clock origin, taken when the device is created.
    std::chrono::steady_clock::time_point start;
    // time is seconds since start, or frames times the fixed step; lastTime is the previous
    // frame's time, from which elapsed is derived.
    double time = 0.0, lastTime = 0.0;
    float elapsed = 0.0f;
    // Frames presented since device creation; it also drives the fixed step, the capture file
    // names and the frame limit.
    UINT frames = 0;
};

// A function-local static, so the state is built on first use whatever the static initialisation
// order.
Framework& F()
{
    static Framework framework;
    return framework;
}

// Returns hr unchanged so callers can write return Report(...).
HRESULT Report(HRESULT hr, const char* what)
{
    if (F().showMessages) std::fprintf(stderr, "framework: %s (0x%08X)\n", what, static_cast<unsigned>(hr));
    return hr;
}

// MORVELIN_FRAMES and MORVELIN_STEP: 0 when unset or not a positive number.
double EnvNumber(const char* name)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // The whole string must parse as a positive number: "2.5" gives 2.5, while "2.5s", "-1" or "0"
    // give 0.
    return (end && *end == 0 && value > 0.0) ? value : 0.0;
}

// Only format, type, usage and size are set, all taken from the stored presentation parameters.
void StoreBackBufferDesc()
{
    D3DSURFACE_DESC desc;
    desc.Format = F().settings.pp.BackBufferFormat;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Width = F().settings.pp.BackBufferWidth;
    desc.Height = F().settings.pp.BackBufferHeight;
    F().backBuffer = desc;
}

void NotifyLost()
{
    Framework& f = F();
    // Stops a second lost callback when a failed Reset is retried on a later frame or the device
    // is then released.
    if (f.lostNotified) return;
    f.lostNotified = true;
    if (f.lost.function) f.lost.function(f.lost.context);
}

// Teardown order: the lost callback unless it already ran, then destroyed, then the release;
// lostNotified is cleared so the next device starts fresh.
void ReleaseDevice()
{
    Framework& f = F();
    if (!f.device) return;
    NotifyLost();
    f.lostNotified = false;
    if (f.destroyed.function) f.destroyed.function(f.destroyed.context);
    f.device->Release();
    f.device = nullptr;
}

// Reads back the current back buffer, repacks it as RGB bytes and writes it under the frame
// counter's name, e.g. frame 42 becomes frame_00042.png. Failures are printed and the frame is
// skipped; rendering goes on.
void CaptureFrame(const char* dir)
{
    static bool first = true;
    if (std::exchange(first, false)) {
        // Frames need several large buffers each; fresh mappings for each of them cost
        // a page fault per page, so large blocks stay in the heap for reuse.
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    // Static buffers keep their capacity from one frame to the next.
    static d3d9gl::Image image;
    if (FAILED(d3d9gl::ReadBackBuffer(F().device, &image)) || image.width == 0 || image.height == 0) {
        std::fprintf(stderr, "framework: could not read frame %u back\n", F().frames);
        return;
    }
    // Alpha is never meant to reach the screen: frames are stored as RGB.
    static std::vector<unsigned char> rgb;
    rgb.resize(size_t(image.width) * image.height * 3);
    // The shifts take bits 16-23, 8-15 and 0-7 of each pixel as red, green and blue, e.g.
    // 0xFF336699 gives 0x33, 0x66, 0x99.
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        rgb[3 * i] = static_cast<unsigned char>(image.pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(image.pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(image.pixels[i]);
    }
    std::error_code error;
    // The error is collected and ignored; a directory that could not be made shows up as a failed
    // write below.
    std::filesystem::create_directories(dir, error);
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05u.png", F().frames);
    const std::string path = (std::filesystem::path(dir) / name).string();
    if (!win32::WritePngRgb(path, int(image.width), int(image.height), rgb.data())) {
        std::fprintf(stderr, "framework: could not write %s\n", path.c_str());
    }
}

// The lost callback runs before Reset, so the application releases its default-pool objects first.
// On failure lostNotified stays set and a retry on a later frame does not call lost again; on
// success the back-buffer description is refreshed before the reset callback sees it.
bool ResetDevice()
{
    Framework& f = F();
    NotifyLost();
    if (FAILED(f.device->Reset(&f.settings.pp))) return false;
    f.lostNotified = false;
    StoreBackBufferDesc();
    if (f.reset.function) f.reset.function(f.device, &f.backBuffer, f.reset.context);
    return true;
}

}  // namespace

// Each setter replaces the earlier callback and context; passing null disables that event.
void DXUTSetCallbackDeviceAcceptable(LPDXUTCALLBACKISDEVICEACCEPTABLE c, void* u) { F().acceptable = {c, u}; }
void DXUTSetCallbackModifyDeviceSettings(LPDXUTCALLBACKMODIFYDEVICESETTINGS c, void* u) { F().modify = {c, u}; }
void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED c, void* u) { F().created = {c, u}; }
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET c, void* u) { F().reset = {c, u}; }
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST c, void* u) { F().lost = {c, u}; }
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED c, void* u) { F().destroyed = {c, u}; }
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE c, void* u) { F().frameMove = {c, u}; }
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER c, void* u) { F().frameRender = {c, u}; }

// The first argument is ignored, and a second call keeps the existing Direct3D object.
HRESULT DXUTInit(bool, bool showMsgBoxOnError)
{
    Framework& f = F();
    f.showMessages = showMsgBoxOnError;
    if (!f.d3d) f.d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!f.d3d) return Report(E_FAIL, "Direct3D is not available");
    f.initialised = true;
    return S_OK;
}

void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen)
{
    F().showCursorFullScreen = showCursorWhenFullScreen;
    F().clipCursorFullScreen = clipCursorWhenFullScreen;
}

// All three windows must exist; the last argument is ignored and nothing here hooks the windows'
// messages.
HRESULT DXUTSetWindow(HWND focus, HWND deviceFullScreen, HWND deviceWindowed, bool)
{
    if (!IsWindow(focus) || !IsWindow(deviceFullScreen) || !IsWindow(deviceWindowed)) {
        return Report(E_INVALIDARG, "no window to render into");
    }
    F().focus = focus;
    F().fullScreenWindow = deviceFullScreen;
    F().windowedWindow = deviceWindowed;
    return S_OK;
}

HRESULT DXUTCreateDevice(UINT adapterOrdinal, bool windowed, int suggestedWidth, int suggestedHeight)
{
    Framework& f = F();
    if (!f.initialised || !f.d3d) return Report(E_FAIL, "framework not initialised");
    if (!f.focus) return Report(E_FAIL, "framework has no window");
    // Any earlier device is torn down first, with its lost and destroyed callbacks.
    ReleaseDevice();

    HWND window = windowed ? f.windowedWindow : f.fullScreenWindow;
    DXUTDeviceSettings s;
    s.AdapterOrdinal = adapterOrdinal;
    s.DeviceType = D3DDEVTYPE_HAL;
    s.AdapterFormat = D3DFMT_X8R8G8B8;
    s.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    s.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    s.pp.BackBufferCount = 1;
    s.pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    s.pp.hDeviceWindow = window;
    s.pp.Windowed = windowed ? TRUE : FALSE;
    s.pp.EnableAutoDepthStencil = TRUE;
    s.pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    s.pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    if (windowed) {
        RECT client;
        GetClientRect(window, &client);
        // E.g. suggested 0 by 0 on an 800 by 600 client area gives 800 by 600; suggested 1024 by 0
        // gives 1024 by 600.
        s.pp.BackBufferWidth = UINT(suggestedWidth > 0 ? suggestedWidth : client.right - client.left);
        s.pp.BackBufferHeight = UINT(suggestedHeight > 0 ? suggestedHeight : client.bottom - client.top);
    } else {
        s.pp.BackBufferWidth = UINT(GetSystemMetrics(SM_CXSCREEN));
        s.pp.BackBufferHeight = UINT(GetSystemMetrics(SM_CYSCREEN));
    }
    // Checked before the callbacks, so they never see a zero-sized back buffer.
    if (s.pp.BackBufferWidth == 0 || s.pp.BackBufferHeight == 0) return Report(E_FAIL, "window has no area");

    D3DCAPS9 caps;
    if (FAILED(f.d3d->GetDeviceCaps(s.AdapterOrdinal, s.DeviceType, &caps))) return Report(E_FAIL, "no device caps");
    // The acceptable callback sees only the fixed formats chosen above; the modify callback may
    // still change any setting before creation.
    if (f.acceptable.function &&
        !f.acceptable.function(&caps, s.AdapterFormat, s.pp.BackBufferFormat, windowed, f.acceptable.context)) {
        return Report(E_FAIL, "no compatible device");
    }
    if (f.modify.function && !f.modify.function(&s, &caps, f.modify.context)) {
        return Report(E_FAIL, "device settings refused");
    }

    if (!windowed) {
        // Full screen covers the desktop with the device window.
        SetWindowPos(window, nullptr, 0, 0, int(s.pp.BackBufferWidth), int(s.pp.BackBufferHeight), 0);
        // Full screen, cursor visibility and grab are applied only when the window maps to an SDL
        // window and video is not headless.
        if (SDL_Window* sdl = SdlWindowOf(window); sdl && !IsHeadlessVideo()) {
            SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            SDL_ShowCursor(f.showCursorFullScreen ? SDL_ENABLE : SDL_DISABLE);
            SDL_SetWindowGrab(sdl, f.clipCursorFullScreen ? SDL_TRUE : SDL_FALSE);
        }
    }
    const HRESULT hr = f.d3d->CreateDevice(s.AdapterOrdinal, s.DeviceType, f.focus, s.BehaviorFlags, &s.pp, &f.device);
    // A success code with no device still counts as failure, and the field is cleared so later
    // calls see no device.
    if (FAILED(hr) || !f.device) {
        f.device = nullptr;
        return Report(FAILED(hr) ? hr : E_FAIL, "device creation failed");
    }
    // Nothing is committed until creation succeeds; the clock and the frame counter restart with
    // each new device.
    f.settings = s;
    f.deviceLost = false;
    f.lostNotified = false;
    StoreBackBufferDesc();
    f.start = std::chrono::steady_clock::now();
    f.time = f.lastTime = 0.0;
    f.elapsed = 0.0f;
    f.frames = 0;
    // Created then reset, as after a device reset; if either fails, ReleaseDevice gives the
    // application its lost and destroyed callbacks.
    if (f.created.function && FAILED(f.created.function(f.device, &f.backBuffer, f.created.context))) {
        ReleaseDevice();
        return Report(E_FAIL, "device-created callback failed");
    }
    if (f.reset.function && FAILED(f.reset.function(f.device, &f.backBuffer, f.reset.context))) {
        ReleaseDevice();
        return Report(E_FAIL, "device-reset callback failed");
    }
    return S_OK;
}

void DXUTRender3DEnvironment()
{
    Framework& f = F();
    if (!f.device) return;
    // Reread every frame; frames past the limit draw nothing while the posted close is pending.
    const UINT frameLimit = static_cast<UINT>(EnvNumber("MORVELIN_FRAMES"));
    if (frameLimit && f.frames >= frameLimit) return;  // the close is already asked for

    // DEVICELOST draws nothing; DEVICENOTRESET resets and draws nothing if that fails; any other
    // result clears the flag and renders this frame.
    if (f.deviceLost) {
        const HRESULT level = f.device->TestCooperativeLevel();
        if (level == D3DERR_DEVICELOST) return;
        if (level == D3DERR_DEVICENOTRESET && !ResetDevice()) return;
        f.deviceLost = false;
    }

    // Fixed step: time is step times frames presented, e.g. step 0.04 at frame 25 gives 1.0 s,
    // however long rendering took.
    if (const double step = EnvNumber("MORVELIN_STEP"); step > 0.0) {
        f.time = step * f.frames;
    } else {
        f.time = std::chrono::duration<double>(std::chrono::steady_clock::now() - f.start).count();
    }
    // The first frame after creation measures from a lastTime of 0.
    f.elapsed = static_cast<float>(f.time - f.lastTime);
    f.lastTime = f.time;

    if (f.frameMove.function) f.frameMove.function(f.device, f.time, f.elapsed, f.frameMove.context);
    if (f.frameRender.function) f.frameRender.function(f.device, f.time, f.elapsed, f.frameRender.context);
    // The back buffer's content is undefined once presented: capture before.
    if (const char* dir = std::getenv("MORVELIN_CAPTURE"); dir && *dir) CaptureFrame(dir);
    // Only DEVICELOST from Present marks the device lost; other results are ignored and the frame
    // still counts.
    if (f.device->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST) f.deviceLost = true;
    ++f.frames;
    // Posted once, to the focus window, when the counter reaches the limit exactly.
    if (frameLimit && f.frames == frameLimit) PostMessageW(f.focus, WM_CLOSE, 0, 0);
}

// The device goes before the Direct3D object that created it; the registered callbacks stay in
// place.
void DXUTShutdown()
{
    ReleaseDevice();
    Framework& f = F();
    f.focus = f.fullScreenWindow = f.windowedWindow = nullptr;
    if (f.d3d) f.d3d->Release();
    f.d3d = nullptr;
    f.initialised = false;
}

IDirect3D9* DXUTGetD3DObject() { return F().d3d; }
IDirect3DDevice9* DXUTGetD3DDevice() { return F().device; }
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc() { return &F().backBuffer; }
// Uses the created device's windowed flag, which the modify callback may have changed from the one
// passed to DXUTCreateDevice.
HWND DXUTGetHWND() { return F().settings.pp.Windowed ? F().windowedWindow : F().fullScreenWindow; }
bool DXUTIsWindowed() { return F().settings.pp.Windowed != FALSE; }
double DXUTGetTime() { return F().time; }
float DXUTGetElapsedTime() { return F().elapsed; }
// Reads the environment on every call, as the render step does.
bool DXUTIsTimeFixed() { return EnvNumber("MORVELIN_STEP") > 0.0; }
UINT DXUTGetFrameCount() { return F().frames; }
