// Rain running down a pane over the 1280 x 720 landscape, with warm beams of light falling
// through an opening above the top left and widening towards the ground.
#include "demo_show/demo_slides.h"
#include "particles/classic/rain_on_glass.h"
#include "particles/classic/ray_of_light.h"

namespace {

// The module's picture id and classic effect, drawn in the given colour.
void Look(ClassicParticleParams& look, std::int64_t picture, COLORREF colour)
{
    look.textures.value = DS_NamedFileLinkData({DS_ImageFileLink(u"vantorix.dll", picture)});
    look.textures.value.path = u"vantorix.dll";
    look.textures.value.id = picture;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    look.colour.colours.Assign({colour});
}

const DemoSlideRegistration kRainRays("52-classic-rain-rays", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);

    auto rays = std::make_unique<DS_RayOfLight>();
    rays->name = u"rays";
    Look(rays->params, 1021, 0x90E8FFu);
    rays->params.technique.Assign(1);  // added onto the picture
    rays->params.colour.translucency.Set(55, nullptr);
    // The opening spans corners 2 to 0 above the top edge; the far edge lies below the foot.
    rays->quad.corners[0].value = D3DXVECTOR3(560.0f, -20.0f, 0.0f);
    rays->quad.corners[1].value = D3DXVECTOR3(980.0f, 740.0f, 0.0f);
    rays->quad.corners[2].value = D3DXVECTOR3(240.0f, -20.0f, 0.0f);
    rays->quad.corners[3].value = D3DXVECTOR3(40.0f, 740.0f, 0.0f);
    rays->beamCount.value = 12;
    rays->lifetime.Set(80, nullptr);  // 8 s
    rays->lifetime.jitter.Set(50, nullptr);
    rays->width.Set(50, nullptr);
    rays->width.jitter.Set(60, nullptr);
    rays->drift.Set(60, nullptr);
    rays->drift.jitter.Set(50, nullptr);
    rays->spread.Set(40, nullptr);  // three times as wide at the far edge
    rays->headFade.Set(15, nullptr);
    rays->tailFade.Set(45, nullptr);
    rays->sideFade.Set(40, nullptr);
    slide->visualDescriptions.push_back(std::move(rays));

    auto rain = std::make_unique<DS_RainOnGlass>();
    rain->name = u"rain";
    Look(rain->params, 1020, 0xFFF4E8u);
    rain->params.textures.value.gridColumns = 2;
    rain->params.textures.value.gridRows = 2;
    rain->params.particleSize.Assign(26);
    rain->params.startAngleSpread.Assign(25);
    // The drops draw with their own size and alpha; the show stores the block as played.
    rain->params.flags |= ClassicParticleSettings::kFlagOwnSize | ClassicParticleSettings::kFlagOwnAlpha;
    rain->shape.quad.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    rain->counter.rate.Set(250, nullptr);  // 50 drops a second
    rain->slideSpeed.Set(90, nullptr);
    rain->slideDirection.Set(270, nullptr);  // down the pane
    slide->visualDescriptions.push_back(std::move(rain));
    return slide;
});

}  // namespace
