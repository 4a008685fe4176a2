// Slides of the distortion and pattern effects over the 1280 x 720 landscape: the picture
// swaying along a direction with a linear wave over it; tipped, stretched and turned about
// lines; caustic light and heat shimmer; a waterfall beside a fire; clouds over bump light.
// The effects that name no default source take the module's own.
#include "background/effects/bump_fx.h"
#include "background/effects/caustic_fx.h"
#include "background/effects/cloud_fx.h"
#include "background/effects/fire_fx.h"
#include "background/effects/heat_distortion_fx.h"
#include "background/effects/line_distortions_fx.h"
#include "background/effects/move_fx.h"
#include "background/effects/waterfall_fx.h"
#include "demo_show/demo_slides.h"

namespace {

// The description over the whole landscape, drawn by the module source id when it has none.
template <class T>
std::unique_ptr<T> Whole(const char16_t* name, std::int64_t source = 0)
{
    auto fx = std::make_unique<T>();
    fx->name = name;
    // With the default source of 0 the type keeps its own effect link, as the sway and the fire
    // do; any non-zero id replaces it, whether or not the type already names a source, so
    // Whole<DS_BumpFX>(u"bump", 1128) draws from module source 1128.
    if (source) fx->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, source);
    // Callers that want a smaller region (the waterfall, the fire and the clouds) overwrite this
    // whole-landscape area afterwards.
    fx->area.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    return fx;
}

// A line-based description through (x, y).
template <class T>
std::unique_ptr<T> Through(const char16_t* name, std::int64_t source, float x, float y)
{
    // Through builds on Whole, so it keeps both the source rule and the whole-landscape area, and
    // then adds the placed point the effect's line runs through.
    auto fx = Whole<T>(name, source);
    fx->centre.Set(D3DXVECTOR3(x, y, 0.0f), nullptr);
    fx->centrePlaced = true;
    return fx;
}

const DemoSlideRegistration kMoveAndLinearWave("30-fx-move-linear-wave", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The sway passes no source and so is drawn by its type's own effect.
    auto move = Whole<DS_MoveFX>(u"sway");
    move->motionType.Set(3, nullptr);
    move->amount.Set(60u, nullptr);
    move->back.Set(60u, nullptr);
    move->directionDegrees.Set(20u, nullptr);
    auto wave = Whole<DS_TavriskLinear>(u"linear wave", 1120);
    // The linear wave is made with Whole, not Through, so it places frameCentre rather than centre
    // and sets centrePlaced itself.
    wave->frameCentre.Set(D3DXVECTOR3(640.0f, 360.0f, 0.0f), nullptr);
    wave->centrePlaced = true;
    wave->amount.Set(6u, nullptr);
    wave->tilt.Set(25u, nullptr);
    wave->directionDegrees.Set(90u, nullptr);
    wave->speed.Set(20u, nullptr);
    wave->blendMode.Set(1, nullptr);
    slide->visualDescriptions.push_back(std::move(move));
    slide->visualDescriptions.push_back(std::move(wave));
    return slide;
});

const DemoSlideRegistration kLines("31-fx-tip-stretch-turn", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The tip and the turn both use the line through the middle at (640, 360), while the stretch's
    // line runs lower, through (640, 500).
    auto tip = Through<DS_PerspectiveFX>(u"tip", 1121, 640.0f, 360.0f);
    tip->motionType.Set(3, nullptr);
    tip->forwardTilt.Set(150u, nullptr);
    tip->backTilt.Set(150u, nullptr);
    tip->depthAmplitude.Set(1u, nullptr);
    tip->speed.Set(40u, nullptr);
    auto stretch = Through<DS_StretchFX>(u"stretch", 1122, 640.0f, 500.0f);
    stretch->motionType.Set(3, nullptr);
    stretch->stretch.Set(20u, nullptr);
    stretch->compress.Set(10u, nullptr);
    stretch->speed.Set(20u, nullptr);
    stretch->blendMode.Set(1, nullptr);
    auto turn = Through<DS_TurnFX>(u"turn", 1123, 640.0f, 360.0f);
    turn->blendMode.Set(1, nullptr);
    slide->visualDescriptions.push_back(std::move(tip));
    slide->visualDescriptions.push_back(std::move(stretch));
    slide->visualDescriptions.push_back(std::move(turn));
    return slide;
});

const DemoSlideRegistration kCausticAndHeat("32-fx-caustic-heat", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The caustic light works about a point in the upper half at (640, 300) and the heat shimmer
    // about a point near the bottom at (640, 600).
    auto caustic = Through<DS_CausticFX>(u"caustic", 1124, 640.0f, 300.0f);
    caustic->tilt.Set(50u, nullptr);
    caustic->brightness.Set(40u, nullptr);
    caustic->colour.Set(0x00FFF0D0u, nullptr);
    caustic->blendStyle.Set(1, nullptr);
    auto heat = Through<DS_HeatDistortion>(u"heat", 1125, 640.0f, 600.0f);
    heat->strength.Set(150u, nullptr);
    heat->shimmerSpeed.Set(20u, nullptr);
    heat->tilt.Set(30u, nullptr);
    heat->blendMode.Set(1, nullptr);
    slide->visualDescriptions.push_back(std::move(caustic));
    slide->visualDescriptions.push_back(std::move(heat));
    return slide;
});

const DemoSlideRegistration kWaterfallAndFire("33-fx-waterfall-fire", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    auto waterfall = Whole<DS_WaterfallFX>(u"waterfall", 1126);
    // A 400 x 720 area centred on (300, 360) spans x 100 to 500 at full height, so the waterfall
    // runs down the left part of the landscape.
    waterfall->area.SetFromCentre(400.0f, 720.0f, D3DXVECTOR3(300.0f, 360.0f, 0.0f));
    waterfall->waveCount.Set(3u, nullptr);
    waterfall->noiseAmplitude.Set(150u, nullptr);
    // The noise picture is module picture 8, built as a direct DS_ImageFileLink; the clouds below
    // use the same picture.
    waterfall->noiseImage = DS_ImageFileLink(DS_FX_Constructor::kModule, 8);
    waterfall->baseColour.Set(0x00FFF0E0u, nullptr);
    waterfall->translucency.Set(60u, nullptr);
    waterfall->threshold.Set(300u, nullptr);
    waterfall->amount.Set(100u, nullptr);
    waterfall->directionDegrees.Set(270u, nullptr);
    waterfall->speed.Set(20u, nullptr);
    // The fire passes no source, so it keeps its type's own effect and has only its area,
    // brightness and stretch changed.
    auto fire = Whole<DS_FireFX>(u"fire");
    // A 560 x 400 area centred on (960, 520) spans x 680 to 1240 and y 320 to 720, so the fire
    // reaches the bottom edge on the right, clear of the waterfall.
    fire->area.SetFromCentre(560.0f, 400.0f, D3DXVECTOR3(960.0f, 520.0f, 0.0f));
    fire->brightness.Set(40u, nullptr);
    fire->stretch.Set(60u, nullptr);
    slide->visualDescriptions.push_back(std::move(waterfall));
    slide->visualDescriptions.push_back(std::move(fire));
    return slide;
});

const DemoSlideRegistration kCloudsAndBump("34-fx-clouds-bump", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The bump keeps the whole-landscape area and takes module source 1128 with module picture 62
    // as its bump picture.
    auto bump = Whole<DS_BumpFX>(u"bump", 1128);
    bump->bumpImage = DS_ImageFileLink(DS_FX_Constructor::kModule, 62);
    bump->strength.Set(60u, nullptr);
    bump->elevation.Set(35u, nullptr);
    bump->azimuth.Set(30u, nullptr);
    auto clouds = Whole<DS_CloudFX>(u"clouds", 1127);
    // A 1280 x 300 area centred on (640, 150) limits the clouds to the top strip of the landscape,
    // y 0 to 300, over the bump light below.
    clouds->area.SetFromCentre(1280.0f, 300.0f, D3DXVECTOR3(640.0f, 150.0f, 0.0f));
    clouds->cloudImage = DS_ImageFileLink(DS_FX_Constructor::kModule, 8);
    clouds->firstColour.Set(0x00C0A0A0u, nullptr);
    clouds->secondColour.Set(0x00FFFFFFu, nullptr);
    clouds->threshold.Set(20u, nullptr);
    clouds->density.Set(5u, nullptr);
    clouds->projection.slant.Set(100u, nullptr);
    clouds->projection.height.Set(4u, nullptr);
    clouds->projection.flip.Set(1, nullptr);
    clouds->speed.Set(40u, nullptr);
    // The bump is pushed before the clouds, as on the other slides, where each first effect is
    // pushed first.
    slide->visualDescriptions.push_back(std::move(bump));
    slide->visualDescriptions.push_back(std::move(clouds));
    return slide;
});

}  // namespace
