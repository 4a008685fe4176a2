// Slides of the light and colour effects over the 1280 x 720 landscape: a pulsing light with
// a warm band sweeping across it; colour strengthened in pulses while night falls; and a
// blur that breathes under a travelling light blended in screen mode.
#include "background/effects/blure_fx.h"
#include "background/effects/colour_fx.h"
#include "background/effects/light_fx.h"
#include "demo_show/demo_slides.h"

namespace {

// The description over the whole landscape, drawn from the module's source id.
template <class T>
std::unique_ptr<T> OverLandscape(const char16_t* name, std::int64_t source)
{
    auto fx = std::make_unique<T>();
    fx->name = name;
    if (source) fx->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, source);
    fx->area.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    return fx;
}

const DemoSlideRegistration kLightBand("26-fx-light-band", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    auto pulse = OverLandscape<DS_LightFX>(u"pulse", 0);
    pulse->intensity.Set(25u, nullptr);
    pulse->speed.Set(10u, nullptr);
    auto band = OverLandscape<DS_LightWaveFX>(u"band", DS_LightFX_II::kOldSourceId);
    band->startPoint.Set(D3DXVECTOR3(-200.0f, 0.0f, 0.0f), nullptr);
    band->endPoint.Set(D3DXVECTOR3(1480.0f, 300.0f, 0.0f), nullptr);
    band->waveLength.Set(260u, nullptr);
    band->waveType.Set(2, nullptr);
    band->oneWay.Set(1, nullptr);
    band->intensity.Set(45u, nullptr);
    band->colour.Set(0x0060D0FFu, nullptr);
    band->speed.Set(40u, nullptr);
    slide->visualDescriptions.push_back(std::move(band));
    slide->visualDescriptions.push_back(std::move(pulse));
    return slide;
});

const DemoSlideRegistration kLightColour("26-fx-light-colour", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    auto vivid = OverLandscape<DS_SaturationFX>(u"vivid", 1211);
    vivid->waveType.Set(2, nullptr);
    vivid->saturation.Set(80u, nullptr);
    vivid->speed.Set(15u, nullptr);
    auto night = OverLandscape<DS_DayToNight>(u"night", 1212);
    night->multiplyColour.Set(0x00B08070u, nullptr);
    night->softLight.SetHSB(230, 60, 40);
    night->desaturation.Set(40u, nullptr);
    slide->visualDescriptions.push_back(std::move(night));
    slide->visualDescriptions.push_back(std::move(vivid));
    return slide;
});

const DemoSlideRegistration kLightBlur("26-fx-light-blur", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    auto blur = OverLandscape<DS_BlureFX>(u"blur", 1214);
    blur->radius.Set(10u, nullptr);
    blur->pulseType.Set(2, nullptr);
    blur->speed.Set(25u, nullptr);
    auto glow = OverLandscape<DS_LightFX_II>(u"glow", DS_LightFX_II::kOldSourceId);
    glow->blendTechnique.Set(1, nullptr);
    glow->waveType.Set(1, nullptr);
    glow->intensity.Set(60u, nullptr);
    glow->colour.Set(0x0040A0FFu, nullptr);
    glow->speed.Set(6u, nullptr);
    slide->visualDescriptions.push_back(std::move(glow));
    slide->visualDescriptions.push_back(std::move(blur));
    return slide;
});

}  // namespace
