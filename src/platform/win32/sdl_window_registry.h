#pragma once
// Which SDL window stands behind a window handle, and the one-time start of SDL's video
// subsystem. The window layer registers its windows here; the device looks them up.
#include "platform/win32/win_types.h"

struct SDL_Window;

// Associates window with sdlWindow (null removes the entry).
void RegisterSdlWindow(HWND window, SDL_Window* sdlWindow);
// The SDL window registered for window, or null.
SDL_Window* SdlWindowOf(HWND window);
// Starts SDL video once. Chooses the "offscreen" driver when MORVELIN_HEADLESS=1 or when
// neither DISPLAY nor WAYLAND_DISPLAY is set. False when SDL video cannot start.
bool EnsureSdlVideo();
// True when video runs (or will run) on the offscreen driver.
bool IsHeadlessVideo();
