// Slides whose camera moves over our own backgrounds: along a path of points over the
// seascape, each with its zoom, and wandering at random over the night sky, whose 4:3 shape
// leaves bars beside it on a wide screen.
#include "demo_show/demo_slides.h"

namespace {

const DemoSlideRegistration kPath("02-seascape-camera-path", [] {
    auto slide = MakeDemoSlide(1.5f, 14.0f, 1.5f, 0);
    SetDemoBackground(*slide, kDemoSeascape);
    DSM_Camera& camera = DemoRootLight(*slide).camera;
    camera.mode.value = DSM_Camera::kPath;
    camera.SetFrameSize(1280, 720);
    // Picture pixels, seconds to the next point, zoom percent: from the whole view in to the
    // sun, across the glitter, out to the island, and back the same way.
    struct Point {
        float x, y, seconds;
        std::uint32_t zoom;
    };
    const Point points[] = {{640, 360, 4, 100}, {500, 340, 3, 160}, {560, 470, 3, 130}, {860, 400, 4, 150}};
    for (const Point& p : points) {
        DX_CamPathPnt* point = camera.path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(p.x, p.y, 0.0f)), nullptr);
        point->time.value = p.seconds;
        point->zoom.value = p.zoom;
    }
    return slide;
});

const DemoSlideRegistration kRandom("03-night-camera-random", [] {
    auto slide = MakeDemoSlide(2.0f, 10.0f, 2.0f, 0);
    SetDemoBackground(*slide, kDemoNightSky);
    DSM_Camera& camera = DemoRootLight(*slide).camera;
    camera.mode.value = DSM_Camera::kRandom;
    camera.zoom.Set(140u, nullptr);
    return slide;
});

}  // namespace
