// Slides of two light layers: glyphs raining over the landscape under a breathing blur,
// and the seascape laid on rippling water as drops fall.
#include "background/effects/blure_fx.h"
#include "background/lights/matrix_code_light.h"
#include "background/lights/water_ring_light.h"
#include "demo_show/demo_slides.h"
#include "player/slides/compositor_root_layer.h"

namespace {

const DemoSlideRegistration kFallingCode("28-lights-falling-code", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto light = std::make_unique<DS_MatrixCodeLight>();
    light->density.Set(45u, nullptr);
    light->flicker.Set(1, nullptr);
    light->colour.Set(0x0040FF40u, nullptr);
    light->highlightColour.Set(0x00E0FFE0u, nullptr);
    light->transparency.Set(15u, nullptr);
    slide->compositor = std::make_unique<CompositorRootLayer>(std::move(light));
    // The blur sets its own viewport while it draws: through the light's base.
    auto blur = std::make_unique<DS_BlureFX>();
    blur->name = u"blur";
    blur->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1214);
    blur->area.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    blur->radius.Set(4u, nullptr);
    blur->pulseType.Set(2, nullptr);
    blur->speed.Set(20u, nullptr);
    slide->visualDescriptions.push_back(std::move(blur));
    return slide;
});

const DemoSlideRegistration kWaterRing("28-lights-water-ring", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto light = std::make_unique<DS_WaterRingLight>();
    light->surfaceMode.Set(1, nullptr);
    light->dropRate.Set(90u, nullptr);
    light->dropStrength.Set(70u, nullptr);
    slide->compositor = std::make_unique<CompositorRootLayer>(std::move(light));
    SetDemoBackground(*slide, kDemoSeascape);
    return slide;
});

}  // namespace
