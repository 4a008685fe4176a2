#pragma once
// How long the message loop's idle pass rests after a frame. Its purpose is an idle
// processor while no frame is due, not a loss of frames: it sleeps only what is left of
// one frame's budget, and never where the clock does not drive the show.
#include "platform/win32/win_types.h"

// One frame's budget in seconds: a period of the display's refresh (60 Hz when the display
// tells none); 0 when the framework's time advances by a fixed step, where no frame waits
// for the clock.
double FrameBudgetSeconds(UINT refreshRate, bool fixedStep);

// Whole milliseconds left of budget once spent seconds have gone since the frame began,
// rounded down so that the next frame is never late; 0 without a budget or when it is used.
DWORD IdleSleepMs(double budgetSeconds, double spentSeconds);
