// Classic preset systems over the 1280 x 720 landscape: a fountain of warm sparks rises from
// the bottom middle and falls back under its block's gravity, while bursts of blue drops
// splash out of a sector on the left each time the slide fades in.
#include "demo_show/demo_slides.h"
#include "particles/classic/burst_presets.h"
#include "particles/classic/splash_presets.h"

namespace {

// The module's soft spark and classic effect, the colours drawn per particle.
void SparkLook(ClassicParticleParams& look, std::initializer_list<COLORREF> colours)
{
    look.textures.value = DS_NamedFileLinkData({DS_ImageFileLink(u"vantorix.dll", kDemoSoftCircle)});
    look.textures.value.path = u"vantorix.dll";
    look.textures.value.id = kDemoSoftCircle;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    look.particleSize.Assign(20);
    look.technique.Assign(1);
    look.colour.colours.Assign(colours);
    look.colour.mode.Assign(2);
    look.colour.source.Assign(1);
    look.alphaEnvelope.fadeInEnd.Set(10, nullptr);
    look.alphaEnvelope.fadeOutStart.Set(60, nullptr);
    // The presets turn the wobble on when they are built; set here, the show stores it as played.
    look.flags |= ClassicParticleSettings::kFlagWobble;
}

const DemoSlideRegistration kPresets("51-classic-presets", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);

    auto fountain = std::make_unique<ZQI_FontainPtclSys>();
    fountain->name = u"fountain";
    SparkLook(fountain->params, {0xFFE0C0u, 0x40A0FFu, 0x80FFFFu});
    fountain->params.flags |= ClassicParticleSettings::kFlagPhysics;
    fountain->params.gravityDirection.Assign(2);
    fountain->params.gravity.Set(60, nullptr);
    fountain->emitter.point.Assign(D3DXVECTOR3(640.0f, 660.0f, 0.0f));
    fountain->counter.rate.Set(400, nullptr);  // 80 a second
    fountain->particleSpeed.Set(110, nullptr);  // 440 pixels a second
    fountain->distance.Set(800, nullptr);
    fountain->direction.Set(90, nullptr);       // up the screen
    fountain->direction.spread.Set(30, nullptr);
    slide->visualDescriptions.push_back(std::move(fountain));

    auto splash = std::make_unique<ZQI_SplashPtclSys>();
    splash->name = u"splash";
    SparkLook(splash->params, {0xFFC080u, 0xFF8040u});
    splash->shape.Assign(1);
    splash->sector.point.Assign(D3DXVECTOR3(300.0f, 360.0f, 0.0f));
    splash->sector.radius = 40;
    splash->sector.spread = 360;
    splash->count.Set(150, nullptr);
    splash->lifetime.Set(250, nullptr);  // 2.5 s
    splash->velocityDirection.Set(90, nullptr);
    splash->velocityDirection.spread.Set(180, nullptr);
    splash->particleSpeed.Set(120, nullptr);
    slide->visualDescriptions.push_back(std::move(splash));
    return slide;
});

}  // namespace
