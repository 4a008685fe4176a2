/*
 * Holds, for each thread, the show that link objects jump; threads start with none.
 */
#include "player/slides/thread_slide_show.h"

namespace {
thread_local DS_SlideShow_Light* g_show = nullptr;
}  // namespace

DS_SlideShow_Light* GetThreadSlideShow() { return g_show; }

void SetThreadSlideShow(DS_SlideShow_Light* show) { g_show = show; }
