#pragma once
// Each file in this folder adds its slides to the embedded show by registering a maker under
// a key; the writer builds them in key order, so the show's order never depends on link order
// and a new slide never touches another file. Keys: "00-..." opens the show, "99-..." closes it
// (the closing slide stays); everything else goes in between.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/slides/slide_container.h"

using DemoSlideMaker = std::function<std::unique_ptr<DS_SlideContainer>()>;

struct DemoSlideEntry {
    std::string key;
    DemoSlideMaker make;
};

// Every registered maker, sorted by key.
std::vector<DemoSlideEntry> DemoSlidesInOrder();

struct DemoSlideRegistration {
    DemoSlideRegistration(std::string key, DemoSlideMaker make);
};

// A slide with the given timing (seconds) and mode over a plain root layer, no objects yet.
std::unique_ptr<DS_SlideContainer> MakeDemoSlide(float fadeIn, float hold, float fadeOut, int mode);
