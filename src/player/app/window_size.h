#pragma once
// The client size of the player's window on a screen of the given usable size.
#include "platform/win32/win_types.h"

// Scales width x height down to fit the screen, first by width and then by height,
// keeping the aspect; the size never grows. Single-precision, truncated, as stored sizes
// have always been fitted.
SIZE FitClientToScreen(int width, int height, int screenWidth, int screenHeight);
