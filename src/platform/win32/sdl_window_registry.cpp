/*
 * Keeps a process-wide map from window handles to SDL windows behind a mutex. Also starts SDL's
 * video subsystem once, picking the offscreen driver when no display is available. The window
 * layer writes the map as windows are created and destroyed, and other code reads it through
 * SdlWindowOf.
 */
#include "platform/win32/sdl_window_registry.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

std::mutex& RegistryMutex()
{
    static std::mutex m;
    return m;
}

std::map<HWND, SDL_Window*>& Registry()
{
    static std::map<HWND, SDL_Window*> windows;
    return windows;
}

bool EnvSet(const char* name)
{
    const char* v = std::getenv(name);
    // An empty variable counts as unset.
    return v && *v;
}

} // namespace

void RegisterSdlWindow(HWND window, SDL_Window* sdlWindow)
{
    std::lock_guard lock(RegistryMutex());
    if (sdlWindow)
        Registry()[window] = sdlWindow;
    else
        Registry().erase(window);
}

SDL_Window* SdlWindowOf(HWND window)
{
    std::lock_guard lock(RegistryMutex());
    auto it = Registry().find(window);
    return it == Registry().end() ? nullptr : it->second;
}

bool IsHeadlessVideo()
{
    const char* headless = std::getenv("MORVELIN_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0) return true;
    return !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY");
}

bool EnsureSdlVideo()
{
    static std::mutex m;
    // This separate lock makes concurrent first callers wait, so only one of them runs
    // SDL_InitSubSystem.
    std::lock_guard lock(m);
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // The driver hint has to be set before the subsystem starts to have any effect.
    if (IsHeadlessVideo()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "video start failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}
