/*
 * Implements the Win32 window layer on SDL2. One Shell object holds the registered classes, the
 * windows, the posted-message queue, a pending quit and the cursor state, all under one recursive
 * mutex so PostMessageW can run on any thread. The windows are owned by unique_ptr, and each HWND
 * is the raw pointer. PeekMessageW first drains SDL events into window messages through
 * PumpSdlEvents, then returns posted messages, WM_QUIT and made-up WM_PAINT in that order.
 * SendMessageW and DispatchMessageW call the window procedure with the mutex released, so a
 * procedure may call back into this layer.
 */
#include <SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/png_files.h"
#include "platform/win32/sdl_window_registry.h"
#include "platform/win32/text_encoding.h"
#include "platform/win32/win_user.h"


// Icons and cursors share one handle type, as in Win32.
struct HICON__ {
    // Raw RT_ICON data; SetSdlIcon uses it only when it decodes as PNG.
    std::vector<BYTE> png;                       // icon image (PNG entries only)
    // Used only for cursors; SdlCursorOf turns it into an SDL cursor on first use.
    SDL_SystemCursor systemCursor = SDL_SYSTEM_CURSOR_ARROW;
    SDL_Cursor* cursor = nullptr;                // made when first set
    // Tells cursors from icons: SetCursor records an icon handle but does not change what SDL
    // shows.
    bool isCursor = false;
};

struct HWND__ {
    std::u16string className;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    // Screen coordinates; client and window rectangles share this one size.
    RECT rect;
    bool visible = false;
    // Set by expose, show, SetWindowPos and InvalidateRect; cleared by BeginPaint or after
    // WM_PAINT is dispatched.
    bool needsPaint = false;
    SDL_Window* sdl = nullptr;
};

namespace {

// name owns the class name, so info.lpszClassName can point at storage that lives as long as the
// map entry.
struct WindowClass {
    WNDCLASSEXW info;
    std::u16string name;
};

struct Shell {
    std::recursive_mutex mutex;  // guards windows and queue; PostMessageW comes from any thread
    std::map<std::u16string, WindowClass> classes;
    // Order matters: FindBySdl falls back to the first window, and PeekMessageW offers WM_PAINT in
    // creation order.
    std::vector<std::unique_ptr<HWND__>> windows;
    std::deque<MSG> queue;
    bool quitPending = false;
    int quitCode = 0;
    // Last known pointer position in screen coordinates, updated from motion and click events.
    POINT cursorScreen;
    HCURSOR currentCursor = nullptr;
};

Shell& State()
{
    static Shell shell;
    return shell;
}

// Linear search, run while callers hold State().mutex. Gives null for destroyed or foreign
// handles, which lets every caller reject stale HWNDs.
HWND__* Live(HWND window)
{
    auto& windows = State().windows;
    for (auto& w : windows) {
        if (w.get() == window) return w.get();
    }
    return nullptr;
}

// An id that matches no window, such as the 0 a simulated event gets for an unknown handle, routes
// the event to the first window. The result is null only when no windows exist.
HWND FindBySdl(Uint32 windowId)
{
    SDL_Window* sdl = SDL_GetWindowFromID(windowId);
    for (auto& w : State().windows) {
        if (w->sdl && w->sdl == sdl) return w.get();
    }
    return State().windows.empty() ? nullptr : State().windows.front().get();
}

int RectWidth(const RECT& r) { return r.right - r.left; }
int RectHeight(const RECT& r) { return r.bottom - r.top; }

// The surface borrows image.pixels, so it is freed before image goes out of scope.
void SetSdlIcon(HWND__& w)
{
    if (!w.sdl || !w.icon || w.icon->png.empty()) return;
    win32::RgbaImage image;
    if (!win32::DecodePng(w.icon->png, image)) return;
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                                  image.width * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(w.sdl, surface);
        SDL_FreeSurface(surface);
    }
}

struct KeyMap {
    SDL_Keycode sdl;
    WORD vk;
};
// Left and right modifiers share one virtual key; going back, SdlKeyOf returns the first match,
// which is the left key.
constexpr KeyMap kKeys[] = {
    {SDLK_BACKSPACE, 0x08}, {SDLK_TAB, 0x09},   {SDLK_RETURN, 0x0D}, {SDLK_ESCAPE, 0x1B},
    {SDLK_SPACE, 0x20},     {SDLK_PAGEUP, 0x21}, {SDLK_PAGEDOWN, 0x22}, {SDLK_END, 0x23},
    {SDLK_HOME, 0x24},      {SDLK_LEFT, 0x25},   {SDLK_UP, 0x26},     {SDLK_RIGHT, 0x27},
    {SDLK_DOWN, 0x28},      {SDLK_DELETE, 0x2E}, {SDLK_LSHIFT, 0x10}, {SDLK_RSHIFT, 0x10},
    {SDLK_LCTRL, 0x11},     {SDLK_RCTRL, 0x11},  {SDLK_LALT, 0x12},   {SDLK_RALT, 0x12},
};
// Keys without a Win32 counterpart here still arrive, as this code.
constexpr WORD kOtherKey = 0xFF;

WORD VirtualKeyOf(SDL_Keycode key)
{
    // Letters map to uppercase ASCII, as Win32 virtual keys do; for example SDLK_c gives 'C'. F1
    // to F12 map to 0x70 to 0x7B.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<WORD>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WORD>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<WORD>(0x70 + (key - SDLK_F1));
    for (const KeyMap& k : kKeys) {
        if (k.sdl == key) return k.vk;
    }
    return kOtherKey;
}

SDL_Keycode SdlKeyOf(WORD vk)
{
    if (vk >= 'A' && vk <= 'Z') return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return SDLK_0 + (vk - '0');
    if (vk >= 0x70 && vk <= 0x7B) return SDLK_F1 + (vk - 0x70);
    for (const KeyMap& k : kKeys) {
        if (k.vk == vk) return k.sdl;
    }
    // kOtherKey has no table entry, so it comes back as SDLK_UNKNOWN.
    return SDLK_UNKNOWN;
}

// Callers hold the mutex. Each message is stamped with the time and the current cursor position.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG m;
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0;
    m.pt = State().cursorScreen;
    State().queue.push_back(m);
}

// Example: for a window at (100, 50), client point (10, 20) becomes screen point (110, 70).
void MoveCursorTo(HWND window, int clientX, int clientY)
{
    if (HWND__* w = Live(window)) State().cursorScreen = POINT{w->rect.left + clientX, w->rect.top + clientY};
}

// Turns waiting SDL events into window messages while none are queued, one input
// message at a time, so that the cursor position read while a message is handled is
// the one that message came with.
void PumpSdlEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (true) {
        {
            std::lock_guard lock(State().mutex);
            if (!State().queue.empty()) return;
        }
        // The mutex is not held while SDL is polled.
        if (!SDL_PollEvent(&e)) return;
        std::lock_guard lock(State().mutex);
        switch (e.type) {
        case SDL_KEYDOWN:
            // lParam 1 is a repeat count of one.
            if (HWND w = FindBySdl(e.key.windowID)) Post(w, WM_KEYDOWN, VirtualKeyOf(e.key.keysym.sym), 1);
            break;
        case SDL_MOUSEMOTION:
            if (HWND w = FindBySdl(e.motion.windowID)) {
                MoveCursorTo(w, e.motion.x, e.motion.y);
                // Motion becomes WM_SETCURSOR rather than WM_MOUSEMOVE. The mouse message rides in
                // the high word of lParam, and the position is kept only in cursorScreen.
                Post(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (HWND w = FindBySdl(e.button.windowID)) {
                MoveCursorTo(w, e.button.x, e.button.y);
                Post(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(e.button.x, e.button.y));
            }
            break;
        case SDL_WINDOWEVENT:
            if (HWND w = FindBySdl(e.window.windowID)) {
                // Expose only marks the window; PeekMessageW makes the WM_PAINT later.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) w->needsPaint = true;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) Post(w, WM_CLOSE, 0, 0);
                // A move keeps the stored size; only the origin follows SDL.
                if (e.window.event == SDL_WINDOWEVENT_MOVED) {
                    const int width = RectWidth(w->rect), height = RectHeight(w->rect);
                    w->rect = RECT{e.window.data1, e.window.data2, e.window.data1 + width, e.window.data2 + height};
                }
            }
            break;
        case SDL_QUIT:
            // SDL_QUIT asks every window to close; the default procedure then destroys each one.
            for (auto& w : State().windows) Post(w.get(), WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
    }
}

// A 0..0 range accepts every message, as in Win32, and a null window accepts every window.
bool InFilter(const MSG& m, HWND window, UINT low, UINT high)
{
    if (window && m.hwnd != window) return false;
    return (low == 0 && high == 0) || (m.message >= low && m.message <= high);
}

// Made on first use and kept in the handle; null when SDL cannot create it.
SDL_Cursor* SdlCursorOf(HCURSOR cursor)
{
    if (!cursor->cursor) cursor->cursor = SDL_CreateSystemCursor(cursor->systemCursor);
    return cursor->cursor;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
    std::lock_guard lock(State().mutex);
    std::u16string name(windowClass->lpszClassName);
    if (State().classes.contains(name)) return 0;
    State().classes[name] = WindowClass{*windowClass, name};
    // Points the stored copy at the map's own string, since the caller's name buffer need not
    // outlive the call.
    State().classes[name].info.lpszClassName = State().classes[name].name.c_str();
    // The first class gets 0xC001, because the count is taken after the insert.
    return static_cast<ATOM>(0xC000 + State().classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    if (!className) return FALSE;
    std::lock_guard lock(State().mutex);
    return State().classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND, HMENU, HINSTANCE, LPVOID)
{
    // Zero sizes are accepted: the SDL window is made at least 1x1, while rect keeps the size
    // asked for.
    if (!className || width < 0 || height < 0) return nullptr;
    auto window = std::make_unique<HWND__>();
    {
        std::lock_guard lock(State().mutex);
        auto found = State().classes.find(className);
        if (found == State().classes.end()) return nullptr;
        window->className = className;
        window->proc = found->second.info.lpfnWndProc;
        window->icon = found->second.info.hIcon;
        window->cursor = found->second.info.hCursor;
    }
    // Class lookup happens under the lock; starting video and creating the SDL window happen
    // outside it.
    if (!EnsureSdlVideo()) return nullptr;
    window->style = style;
    window->rect = RECT{x, y, x + width, y + height};
    const std::string text = title ? Utf16ToUtf8(title) : std::string();
    // The device draws into this window with OpenGL.
    window->sdl = SDL_CreateWindow(text.c_str(), x, y, std::max(width, 1), std::max(height, 1),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window->sdl) return nullptr;
    SetSdlIcon(*window);
    HWND handle = window.get();
    // Registered before WM_CREATE, so the procedure, and the device, can find the SDL window while
    // handling it.
    RegisterSdlWindow(handle, window->sdl);
    {
        std::lock_guard lock(State().mutex);
        State().windows.push_back(std::move(window));
    }
    // The window is already in the list, so the procedure can pass its handle to any call during
    // WM_CREATE.
    SendMessageW(handle, WM_CREATE, 0, 0);
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    return handle;
}

BOOL DestroyWindow(HWND window)
{
    if (!IsWindow(window)) return FALSE;
    // Sent while the window is still live, so the procedure can still query it.
    SendMessageW(window, WM_DESTROY, 0, 0);
    std::lock_guard lock(State().mutex);
    auto& windows = State().windows;
    auto it = std::find_if(windows.begin(), windows.end(), [&](auto& w) { return w.get() == window; });
    if (it == windows.end()) return FALSE;  // destroyed while handling WM_DESTROY
    RegisterSdlWindow(window, nullptr);
    if ((*it)->sdl) SDL_DestroyWindow((*it)->sdl);
    windows.erase(it);
    // Messages still queued for the window are dropped, so none is delivered after it is gone.
    auto& queue = State().queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const MSG& m) { return m.hwnd == window; }),
                queue.end());
    return TRUE;
}

BOOL IsWindow(HWND window)
{
    std::lock_guard lock(State().mutex);
    return window && Live(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    return w && w->visible ? TRUE : FALSE;
}

BOOL ShowWindow(HWND window, int command)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    if (!w) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    w->visible = command != SW_HIDE;
    if (w->visible) {
        SDL_ShowWindow(w->sdl);
        // Showing marks the window, so a WM_PAINT follows.
        w->needsPaint = true;
    } else {
        SDL_HideWindow(w->sdl);
    }
    // Returns the previous visibility, as Win32 does.
    return wasVisible;
}

BOOL UpdateWindow(HWND window)
{
    bool paint = false;
    {
        std::lock_guard lock(State().mutex);
        HWND__* w = Live(window);
        if (!w) return FALSE;
        paint = w->needsPaint && w->visible;
    }
    // Sends WM_PAINT directly, bypassing the queue, and only when a paint is pending and the
    // window is visible.
    if (paint) SendMessageW(window, WM_PAINT, 0, 0);
    return TRUE;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETCURSOR: {
        HCURSOR cursor = nullptr;
        {
            std::lock_guard lock(State().mutex);
            HWND__* w = Live(window);
            // Outside the client area the answer is FALSE and the cursor is left as it is.
            if (!w || LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT) return FALSE;
            cursor = w->cursor;
        }
        // A class without a cursor leaves the current cursor unchanged.
        if (cursor) SetCursor(cursor);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint clears needsPaint, so the window is not asked to paint again.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return 0;
    }
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    if (!w || !rect) return FALSE;
    *rect = RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    if (!w || !rect) return FALSE;
    *rect = w->rect;
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    if (!w) return FALSE;
    RECT r = w->rect;
    // Example: rect (10,10,110,60) with SetWindowPos(0, 0, 200, 100) and no flags becomes
    // (0,0,200,100). A move keeps the old size, then a resize keeps the new origin.
    if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + RectWidth(r), y + RectHeight(r)};
    if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(width, 0), r.bottom = r.top + std::max(height, 0);
    w->rect = r;
    if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(w->sdl, r.left, r.top);
    if (!(flags & SWP_NOSIZE)) SDL_SetWindowSize(w->sdl, std::max(RectWidth(r), 1), std::max(RectHeight(r), 1));
    // Every call marks a repaint, even with both flags set.
    w->needsPaint = true;
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL)
{
    std::lock_guard lock(State().mutex);
    // A null window marks all windows; the rectangle and erase flag are ignored, so the whole
    // window repaints.
    if (!window) {
        for (auto& w : State().windows) w->needsPaint = true;
        return TRUE;
    }
    HWND__* w = Live(window);
    if (!w) return FALSE;
    w->needsPaint = true;
    return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    if (!w || !paint) return nullptr;
    w->needsPaint = false;
    // No drawing context exists, since the device draws with OpenGL; the HDC is only the window
    // pointer.
    paint->hdc = reinterpret_cast<HDC>(w);
    paint->fErase = FALSE;
    paint->rcPaint = RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)};
    return paint->hdc;
}

// Only reports whether the window still exists.
BOOL EndPaint(HWND window, const PAINTSTRUCT*) { return IsWindow(window); }

HWND GetWindow(HWND, UINT) { return nullptr; }  // no window here has children or siblings

int GetSystemMetrics(int index)
{
    if (!EnsureSdlVideo()) return 0;
    SDL_Rect usable{};
    SDL_DisplayMode mode{};
    switch (index) {
    case SM_CXSCREEN:
        // Screen size is that of display 0.
        return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 0;
    case SM_CYSCREEN:
        return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 0;
    case SM_CXFULLSCREEN:
        return SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.w : 0;
    case SM_CYFULLSCREEN:
        return SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : 0;
    default:
        return 0;
    }
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name)
{
    HRSRC groupResource = FindResourceW(instance, name, RT_GROUP_ICON);
    const auto* group = static_cast<const BYTE*>(LoadResource(instance, groupResource));
    const size_t size = SizeofResource(instance, groupResource);
    if (!group || size < 6) return nullptr;
    // A 6-byte header is followed by 14-byte entries, and the count at bytes 4-5 is capped by what
    // fits. Example: size 34 allows (34 - 6) / 14 = 2 entries.
    const size_t count = std::min<size_t>(group[4] | (group[5] << 8), (size - 6) / 14);
    // The largest image serves for every size the window system asks for.
    int bestArea = -1;
    WORD bestId = 0;
    for (size_t i = 0; i < count; ++i) {
        const BYTE* entry = group + 6 + i * 14;
        // In icon entries, a width or height byte of 0 stands for 256.
        const int width = entry[0] ? entry[0] : 256, height = entry[1] ? entry[1] : 256;
        // Bytes 12-13 hold the image's RT_ICON id. Because the test is strict, a tie keeps the
        // earlier entry.
        if (width * height > bestArea) bestArea = width * height, bestId = static_cast<WORD>(entry[12] | (entry[13] << 8));
    }
    HRSRC imageResource = FindResourceW(instance, MAKEINTRESOURCEW(bestId), RT_ICON);
    const auto* image = static_cast<const BYTE*>(LoadResource(instance, imageResource));
    if (!image) return nullptr;
    // Icons stay loaded for the process, as shared icons do.
    static std::vector<std::unique_ptr<HICON__>> icons;
    auto icon = std::make_unique<HICON__>();
    icon->png.assign(image, image + SizeofResource(instance, imageResource));
    // The Shell mutex also guards the icons list against concurrent loads.
    std::lock_guard lock(State().mutex);
    icons.push_back(std::move(icon));
    return icons.back().get();
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    static HICON__ arrow{{}, SDL_SYSTEM_CURSOR_ARROW, nullptr, true};
    static HICON__ hand{{}, SDL_SYSTEM_CURSOR_HAND, nullptr, true};
    // Only the system cursors are available, so any non-null instance gives null.
    if (instance) return nullptr;
    // Compared by pointer value, which matches because equal MAKEINTRESOURCEW ids give equal
    // pointers.
    if (name == IDC_ARROW) return &arrow;
    if (name == IDC_HAND) return &hand;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = nullptr;
    {
        std::lock_guard lock(State().mutex);
        // Recorded even before video starts, so GetCursor still reports it.
        previous = std::exchange(State().currentCursor, cursor);
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return previous;
    if (!cursor) {
        // A null cursor hides the pointer, as SetCursor(NULL) does in Win32.
        SDL_ShowCursor(SDL_DISABLE);
    } else if (cursor->isCursor) {
        if (SDL_Cursor* sdl = SdlCursorOf(cursor)) SDL_SetCursor(sdl);
        SDL_ShowCursor(SDL_ENABLE);
    }
    return previous;
}

HCURSOR GetCursor()
{
    std::lock_guard lock(State().mutex);
    return State().currentCursor;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    std::lock_guard lock(State().mutex);
    *point = State().cursorScreen;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    if (!w || !point) return FALSE;
    // The inverse of MoveCursorTo: subtracts the window's origin.
    point->x -= w->rect.left;
    point->y -= w->rect.top;
    return TRUE;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove)
{
    if (!message) return FALSE;
    // Pumped before taking the lock, because PumpSdlEvents locks and unlocks on its own.
    PumpSdlEvents();
    std::lock_guard lock(State().mutex);
    Shell& s = State();
    auto it = std::find_if(s.queue.begin(), s.queue.end(),
                           [&](const MSG& m) { return InFilter(m, window, filterMin, filterMax); });
    if (it != s.queue.end()) {
        *message = *it;
        if (remove & PM_REMOVE) s.queue.erase(it);
        return TRUE;
    }
    // Quit comes after posted messages, paint after quit, as the message queue orders them.
    if (s.quitPending && !window && InFilter(MSG{nullptr, WM_QUIT, 0, 0, 0, {}}, nullptr, filterMin, filterMax)) {
        *message = MSG{};
        message->message = WM_QUIT;
        message->wParam = static_cast<WPARAM>(s.quitCode);
        if (remove & PM_REMOVE) s.quitPending = false;
        return TRUE;
    }
    for (auto& w : s.windows) {
        // WM_PAINT here is made from needsPaint and not taken from the queue, so PM_REMOVE does
        // not affect it; BeginPaint or DispatchMessageW clears the flag.
        if (w->needsPaint && w->visible && (!window || w.get() == window) &&
            InFilter(MSG{w.get(), WM_PAINT, 0, 0, 0, {}}, window, filterMin, filterMax)) {
            *message = MSG{};
            message->hwnd = w.get();
            message->message = WM_PAINT;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* message)
{
    // Messages with no window, such as those posted by PostMessageW with a null handle, are not
    // dispatched.
    if (!message || !message->hwnd) return 0;
    const LRESULT result = SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
    // A window that leaves WM_PAINT unanswered would be asked again forever.
    if (message->message == WM_PAINT) {
        std::lock_guard lock(State().mutex);
        if (HWND__* w = Live(message->hwnd)) w->needsPaint = false;
    }
    return result;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard lock(State().mutex);
    // A null window posts a message with no window, which only a PeekMessageW without a window
    // filter returns.
    if (window && !Live(window)) return FALSE;
    Post(window, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(State().mutex);
        HWND__* w = Live(window);
        if (!w) return 0;
        proc = w->proc;
    }
    // The procedure runs without the mutex, so it can post, send or destroy windows, even its own.
    return proc(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode)
{
    std::lock_guard lock(State().mutex);
    // Repeated calls keep the last code; queued messages are not cleared.
    State().quitPending = true;
    State().quitCode = exitCode;
}

namespace win32 {
namespace {

Uint32 SdlIdOf(HWND window)
{
    std::lock_guard lock(State().mutex);
    HWND__* w = Live(window);
    // 0 for an unknown window; FindBySdl then routes the event to the first window.
    return w && w->sdl ? SDL_GetWindowID(w->sdl) : 0;
}

void Push(SDL_Event& e)
{
    // Before video starts, the event is dropped.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_PushEvent(&e);
}

}  // namespace

void SimulateKeyDown(HWND window, WORD virtualKey)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SdlIdOf(window);
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SdlKeyOf(virtualKey);
    Push(e);
}

void SimulateMouseMove(HWND window, int clientX, int clientY)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SdlIdOf(window);
    // Client coordinates, as in SDL motion events; pumping turns them into the screen position.
    e.motion.x = clientX;
    e.motion.y = clientY;
    Push(e);
}

void SimulateLeftClick(HWND window, int clientX, int clientY)
{
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SdlIdOf(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = clientX;
    e.button.y = clientY;
    Push(e);
}

void SimulateCloseRequest(HWND window)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SdlIdOf(window);
    // Becomes WM_CLOSE on the next pump; if the procedure passes it on, DefWindowProcW destroys
    // the window.
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
}

}  // namespace win32
