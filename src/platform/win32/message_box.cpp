/*
 * Shows a Win32-style message box through SDL, picking the SDL box kind from the bits of type
 * under 0xF0. When video is headless or SDL fails, it prints title and text to stderr instead;
 * either way the caller gets IDOK.
 */
#include <SDL.h>

#include <cstdio>

#include "platform/win32/sdl_window_registry.h"
#include "platform/win32/text_encoding.h"
#include "platform/win32/win_user.h"

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::string body = text ? Utf16ToUtf8(text) : std::string();
    const std::string title = caption ? Utf16ToUtf8(caption) : std::string("Error");
    if (!IsHeadlessVideo()) {
        // Only the bits under 0xF0 decide the kind; any value other than the error or warning
        // icon, including none, gives an information box.
        const Uint32 flags = (type & 0xF0) == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                             : (type & 0xF0) == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                               : SDL_MESSAGEBOX_INFORMATION;
        if (SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), SdlWindowOf(owner)) == 0) return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    return IDOK;
}
