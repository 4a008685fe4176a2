// Slides of the sprite objects: rain and snow falling over the landscape.
#include "demo_show/demo_slides.h"
#include "sprites/flow_constructor.h"

namespace {

// Three hundred translucent streaks from module picture 1100.
std::unique_ptr<DS_RainConstructor> Rain()
{
    auto rain = std::make_unique<DS_RainConstructor>();
    rain->name = u"rain";
    rain->count.Assign(300);
    rain->size.Assign(72);
    rain->translucency.Set(15, nullptr);
    rain->colour.Assign(0xFFF0E0);
    // A fast alpha pulse: a streak that has fallen out of the view starts again soon.
    rain->motionSpeed = 2.5f;
    rain->kindValueA = 0.3f;
    rain->image = DS_ImageFileLink::FromModuleResource(1100, u"vantorix.dll");
    return rain;
}

// A lighter flow of 120 flakes, each flake's size scaled between the minimum and maximum factors.
std::unique_ptr<DS_FlowConstructor> Snow()
{
    auto snow = std::make_unique<DS_FlowConstructor>();
    snow->name = u"snow";
    snow->count.Assign(120);
    snow->size.Assign(22);
    snow->sizeMin = 0.5f;
    snow->sizeMax = 1.2f;
    snow->flowSpeed = 70.0f;
    snow->direction.Assign(270u);
    snow->wander.Set(8u, nullptr);
    snow->wanderRate.Set(4u, nullptr);
    snow->bottom.fadeOutTime.Assign(400u);
    snow->bottom.fadeInTime.Assign(400u);
    snow->bottom.delayMax.Assign(800u);
    snow->image = DS_ImageFileLink::FromModuleResource(1101, u"vantorix.dll");
    return snow;
}

const DemoSlideRegistration kRainAndSnow("60-sprites-rain-snow", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    UseDemoPictureCanvas();
    auto rain = Rain();
    auto snow = Snow();
    // Both rectangles are pushed once each constructor's own fields are fully set.
    rain->PushPixelRect();
    snow->PushPixelRect();
    // Snow is pushed first, the place the other slides give to the description drawn in front.
    slide->visualDescriptions.push_back(std::move(snow));
    slide->visualDescriptions.push_back(std::move(rain));
    return slide;
});

}  // namespace
