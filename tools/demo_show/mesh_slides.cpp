// The mesh objects' slide: butterflies flying over the landscape beside a clock telling the
// local time.
#include "demo_show/demo_slides.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "player/resources/doc_res_manager.h"

namespace {

std::unique_ptr<DS_ButterflyConstructor> Butterflies()
{
    auto butterflies = std::make_unique<DS_ButterflyConstructor>();
    butterflies->name = u"butterflies";
    butterflies->count.Assign(6);
    butterflies->size.Assign(160);
    butterflies->texture = DS_ImageFileLink::FromModuleResource(1210, u"vantorix.dll");
    butterflies->viewLeft = 0.05f;
    butterflies->viewRight = 0.6f;
    butterflies->viewTop = 0.15f;
    butterflies->viewBottom = 0.7f;
    butterflies->PushPixelRect();
    return butterflies;
}

std::unique_ptr<DS_ClockConstructor> Clock()
{
    auto clock = std::make_unique<DS_ClockConstructor>();
    clock->name = u"clock";
    const std::uint32_t size = 300;
    clock->size.Assign(size);
    MediaRectangle& face = clock->faceRect;
    face.extra1.value = 1280 * 3 / 4;
    face.extra2.value = 720 / 2;
    // The edges the clock's face keeps: its square about the centre.
    face.left.value = face.extra1.value - static_cast<int>(size / 2);
    face.right.value = face.extra1.value + static_cast<int>(size / 2);
    face.top.value = face.extra2.value - static_cast<int>(size / 2);
    face.bottom.value = face.extra2.value + static_cast<int>(size / 2);
    return clock;
}

const DemoSlideRegistration kButterfliesAndClock("80-meshes-butterflies-clock", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    UseDemoPictureCanvas();
    // The first description is drawn last: the butterflies fly in front of the clock.
    slide->visualDescriptions.push_back(Butterflies());
    slide->visualDescriptions.push_back(Clock());
    return slide;
});

}  // namespace
