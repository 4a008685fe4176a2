// A slide of the texture generators over the 1280 x 720 landscape: shooting stars with
// glowing trails across its upper half, drawn with the module's generator effect and
// pictures.
#include "demo_show/demo_slides.h"
#include "sprites/generators/falling_stars.h"

namespace {

const DemoSlideRegistration kFallingStars("70-generators-falling-stars", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    auto stars = std::make_unique<DS_FallingStars>();
    stars->name = u"falling stars";
    stars->region.SetFromCentre(1280.0f, 360.0f, D3DXVECTOR3(640.0f, 180.0f, 0.0f));
    for (int id = 1111; id <= 1114; ++id) stars->images.emplace_back(DS_TexParticleGenerator::kModule, id);
    stars->effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, 1110);
    stars->starSpeed.Set(40u, nullptr);
    stars->starRate.Set(150u, nullptr);
    stars->direction.Set(330u, nullptr);
    stars->starSize.Set(28u, nullptr);
    stars->glowFactor.Set(50u, nullptr);
    stars->fadeInTime.Set(30u, nullptr);
    stars->holdTime.Set(100u, nullptr);
    stars->fadeOutTime.Set(60u, nullptr);
    stars->lifetime.Set(80u, nullptr);
    stars->rate.Set(30u, nullptr);
    stars->particleSize.Set(40u, nullptr);
    stars->particleSpeed.Set(15u, nullptr);
    stars->emission.Set(1, nullptr);
    stars->secondColour.colour.Set(0xFFD0A0u, nullptr);
    slide->visualDescriptions.push_back(std::move(stars));
    return slide;
});

}  // namespace
