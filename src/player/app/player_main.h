#pragma once
// The player's program entry, window and window procedure.
#include "platform/win32/win_types.h"

// Runs the player on the process command line (argument 1: a project file); returns the
// exit code: 0 after a normal close, 1 when the start-up fails.
int PlayerWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
// Registers the window class, creates the hidden window at the string table's size and
// starts the application.
bool PlayerInitInstance(HINSTANCE instance, LPCWSTR projectPath);
LRESULT PlayerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
