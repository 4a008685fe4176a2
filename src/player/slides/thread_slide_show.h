#pragma once
// The show the calling thread's project plays: link objects jump it to another slide.
class DS_SlideShow_Light;

// Null while no project plays on this thread.
DS_SlideShow_Light* GetThreadSlideShow();
void SetThreadSlideShow(DS_SlideShow_Light* show);
