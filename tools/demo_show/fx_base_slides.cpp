// Slides of the background effects: waves over the landscape.
#include "background/effects/waves_fx.h"
#include "demo_show/demo_slides.h"

namespace {

const DemoSlideRegistration kWaves("20-fx-waves", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    auto waves = std::make_unique<DS_WavesFX>();
    waves->name = u"waves";
    waves->direction.Set(30u, nullptr);
    waves->amplitude.Set(30u, nullptr);
    slide->visualDescriptions.push_back(std::move(waves));
    return slide;
});

}  // namespace
