#pragma once
// Each file in this folder adds its slides to the embedded show by registering a maker under
// a key; the writer builds them in key order, so the show's order never depends on link order
// and a new slide never touches another file. Keys: "00-..." opens the show, "99-..." closes it
// (the closing slide stays); everything else goes in between.
//
// Adding an object to a demo slide: make the object's description as a project would hold it
// (its class registered in your subsystem's reader table, which RegisterSceneReaders runs)
// and push it into the slide's description list, visual or not:
//
//     const DemoSlideRegistration kWaves("40-fx-waves", [] {
//         auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
//         auto waves = std::make_unique<MyWavesDescription>();
//         waves->name = u"waves";
//         slide->visualDescriptions.push_back(std::move(waves));
//         return slide;
//     });
//
// The writer builds every slide on a headless device as the player does and writes each
// runtime object's description clone, so what you push is what the player reads. An object
// left with the all-zero GUID gets a fixed one from the slide's key and its place, so the
// show's bytes are the same from build to build; set a GUID yourself when another object (a
// dependent time line) must name it. The build stops when a built slide would not write what
// its descriptions say (CreateRenderObject made nothing, or the clone loses a setting).
// tests/app/demo_show_test.cpp reads the written show, builds it and writes it again, and
// wants every slide's objects back with the same bytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/compositor/ds_2d_light.h"
#include "player/slides/slide_container.h"

class ZQI_SmartTiming;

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
// The compositor of a slide MakeDemoSlide made: its background picture and its camera.
DS_2D_Light& DemoRootLight(DS_SlideContainer& slide);

// Backgrounds the shipped module holds (resources/module/resources.list), drawn at build time
// by tools/pictures: the landscape every slide starts with, a seascape (both 16:9) and a 4:3
// night sky, which leaves bars beside it on a wide screen.
constexpr std::int64_t kDemoLandscape = 5;
constexpr std::int64_t kDemoSeascape = 1000;
constexpr std::int64_t kDemoNightSky = 1001;
// A soft white circle of the module for sparks, fog and glows.
constexpr std::int64_t kDemoSoftCircle = 1070;
// The slide's background becomes the module's picture id.
void SetDemoBackground(DS_SlideContainer& slide, std::int64_t id);
// PNG frames stored with the project as one animated picture, each shown for frameTime
// seconds, named name_0.png, name_1.png, ...; an empty link without a document.
DS_ImageFileLink StoreDemoFrames(const char* name, const std::vector<std::vector<std::uint8_t>>& pngs, float frameTime);
// The current document's canvas becomes the size of the default background picture, as the
// build of a slide over it makes it: descriptions made on it write what their clones write.
void UseDemoPictureCanvas();
// The time line becomes a random one: off for offMin to offMax, then fading in, on and fading
// out for the given times, all in hundredths of a second.
void SetDemoRandomTimeLine(ZQI_SmartTiming& timing, unsigned offMin, unsigned offMax, unsigned fadeIn, unsigned on,
                           unsigned fadeOut);
