/*
 * Declares the Win32 window, message, cursor, icon, message-box and screen-metric calls over SDL2,
 * plus hooks that inject input. A program registers a class with its window procedure through
 * RegisterClassExW. CreateWindowExW then makes a window of that class and sends it WM_CREATE, and
 * a loop of PeekMessageW and DispatchMessageW hands each waiting message to the procedure.
 * Constants carry their Win32 values, so code written against Windows uses them unchanged.
 */
#pragma once
// Windows, messages, cursors, message boxes and screen metrics over SDL2. One thread
// (the one that creates the windows) runs them; PostMessageW may come from any thread.
#include "platform/win32/resources.h"
#include "platform/win32/win_types.h"

// Opaque handle kinds. Of these, only HDC is ever given a value, by BeginPaint.
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HDC__;
using HDC = HDC__*;
using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Message numbers follow Win32; WM_USER and WM_APP mark where ranges for the program's own
// messages begin.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// HTCLIENT is the hit-test code in the low word of a WM_SETCURSOR lParam; the default procedure
// sets the class cursor only for it.
constexpr WORD HTCLIENT = 1;
constexpr WPARAM MK_LBUTTON = 0x0001;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

// Of these style bits, CreateWindowExW acts only on WS_VISIBLE, showing the window at once.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_POPUP = 0x80000000;

// ShowWindow hides for SW_HIDE and shows for every other command.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWDEFAULT = 10;

// SetWindowPos reads only SWP_NOSIZE and SWP_NOMOVE.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;

// PM_REMOVE takes the returned message off the queue; PM_NOREMOVE leaves it to be returned again.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;

// GetWindow returns null for every relation.
constexpr UINT GW_CHILD = 5;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr int IDOK = 1;

// LoadCursorW compares the pointer value against these ids, so pass these constants with a null
// instance.
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(32649);

// Example: MAKELPARAM(10, 20) is 0x0014000A, with x in the low word and y in the high.
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::int32_t>((std::uint32_t(low) & 0xFFFF) | (std::uint32_t(high) << 16)));
}
// Each half is sign-extended, so a coordinate of -1 packed as 0xFFFF reads back as -1.
constexpr int GET_X_LPARAM(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

// RegisterClassExW requires lpszClassName and lpfnWndProc; each window of the class takes its
// procedure, icon and cursor from here.
struct WNDCLASSEXW {
    UINT cbSize = sizeof(WNDCLASSEXW);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

// time is SDL ticks in milliseconds while the timer subsystem runs, otherwise 0; pt is the
// cursor's screen position when the message was posted.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// hdc is the window itself, and rcPaint covers the whole client area.
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// exStyle, parent, menu, instance and param are accepted but not used.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowW(LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    return CreateWindowExW(0, className, title, style, x, y, width, height, parent, menu, instance, param);
}
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
// Destroys the window on WM_CLOSE, sets the class cursor on WM_SETCURSOR and validates on
// WM_PAINT; everything else returns 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Client and window rectangles coincide: decorations belong to the window manager.
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HWND GetWindow(HWND window, UINT relation);
// Screen size (SM_CXSCREEN) and the usable part of it (SM_CXFULLSCREEN); 0 without video.
int GetSystemMetrics(int index);

// Picks the largest image of an RT_GROUP_ICON resource; the handle stays valid for the process.
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);

// Returns queued messages first, then a pending WM_QUIT, then a WM_PAINT made for a visible window
// that needs painting.
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
// Safe from any thread.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure at once on the calling thread; gives 0 for a handle that is not a live
// window.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sets a flag instead of queueing, so WM_QUIT arrives only after the matching queued messages are
// gone.
void PostQuitMessage(int exitCode);

// SDL's message box; without a display (headless) the text goes to stderr as
// "caption: text".
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace win32 {
// Input as the user would give it, through the same event path (tests, automation).
void SimulateKeyDown(HWND window, WORD virtualKey);
// Client coordinates. These hooks push SDL events that PeekMessageW turns into messages, and they
// do nothing before video starts.
void SimulateMouseMove(HWND window, int clientX, int clientY);
void SimulateLeftClick(HWND window, int clientX, int clientY);
void SimulateCloseRequest(HWND window);
}  // namespace win32
