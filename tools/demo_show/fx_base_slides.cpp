// Slides of the background effects over the 1280 x 720 landscape: waves; a swell and ripples
// about points of the picture; a turn, a bend, travelling rings and a swirl drawn from the
// module's own sources; water; and the whole slide seen from under water.
#include "background/effects/bend_fx.h"
#include "background/effects/expand_fx.h"
#include "background/effects/radial_wave_fx.h"
#include "background/effects/rotation_fx.h"
#include "background/effects/tavrisk_fx.h"
#include "background/effects/water_fx.h"
#include "background/effects/waves_fx.h"
#include "background/lights/fake_undervater.h"
#include "demo_show/demo_slides.h"
#include "player/slides/compositor_root_layer.h"

namespace {

// The description placed at (x, y) of the landscape, over all of it.
template <class T>
std::unique_ptr<T> Placed(const char16_t* name, float x, float y)
{
    // Every description made here shares the same whole-landscape area and differs only in its
    // centre.
    auto fx = std::make_unique<T>();
    fx->name = name;
    // The centre is stored and marked as placed together, so the effect uses the point given here
    // and not one of its own.
    fx->centre.Set(D3DXVECTOR3(x, y, 0.0f), nullptr);
    fx->centrePlaced = true;
    // A 1280 x 720 area centred on (640, 360) covers the landscape from x 0 to 1280 and y 0 to
    // 720.
    fx->area.SetFromCentre(1280.0f, 720.0f, D3DXVECTOR3(640.0f, 360.0f, 0.0f));
    return fx;
}

const DemoSlideRegistration kWaves("20-fx-waves", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // Waves are made directly, not through Placed, so they keep their own centre and area and get
    // only a direction and an amplitude.
    auto waves = std::make_unique<DS_WavesFX>();
    waves->name = u"waves";
    waves->direction.Set(30u, nullptr);
    waves->amplitude.Set(30u, nullptr);
    slide->visualDescriptions.push_back(std::move(waves));
    return slide;
});

const DemoSlideRegistration kSwellAndRipples("21-fx-swell-ripples", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The swell sits to the upper right at (900, 300) and the ripples lower left at (400, 520), so
    // the two effects do not share a centre.
    auto swell = Placed<DS_ExpandFX>(u"swell", 900.0f, 300.0f);
    swell->motionType.Set(3, nullptr);
    swell->back.Set(40u, nullptr);
    auto ripples = Placed<DS_RadialWaveFX>(u"ripples", 400.0f, 520.0f);
    ripples->blendMode.Set(1, nullptr);
    slide->visualDescriptions.push_back(std::move(swell));
    slide->visualDescriptions.push_back(std::move(ripples));
    return slide;
});

const DemoSlideRegistration kTurns("22-fx-turn-bend", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The turn and the bend both work about the middle of the landscape and are given module
    // sources through DS_FX_Constructor::kModule, replacing the types' own effect links.
    auto turn = Placed<DS_RotationFX>(u"turn", 640.0f, 360.0f);
    turn->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1100);
    turn->squeeze.Set(800u, nullptr);
    turn->axis.Set(30u, nullptr);
    turn->speed.Set(20u, nullptr);
    auto bend = Placed<DS_BendFX>(u"bend", 640.0f, 360.0f);
    bend->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1101);
    bend->motionType.Set(3, nullptr);
    bend->bendAngle.Set(150u, nullptr);
    bend->backAngle.Set(150u, nullptr);
    bend->bendStrength.Set(100u, nullptr);
    bend->speed.Set(50u, nullptr);
    slide->visualDescriptions.push_back(std::move(turn));
    slide->visualDescriptions.push_back(std::move(bend));
    return slide;
});

const DemoSlideRegistration kRingsAndSwirl("23-fx-rings-swirl", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The rings sit on the left at (320, 400) and the swirl on the upper right at (960, 300), each
    // drawn from its own module source.
    auto rings = Placed<DS_TavriskRadial>(u"rings", 320.0f, 400.0f);
    rings->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1102);
    rings->amplitude.Set(60u, nullptr);
    rings->outward.Set(1, nullptr);
    rings->speed.Set(30u, nullptr);
    auto swirl = Placed<DS_TavriskVortical>(u"swirl", 960.0f, 300.0f);
    swirl->effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1103);
    swirl->amplitude.Set(80u, nullptr);
    swirl->axis.Set(20u, nullptr);
    swirl->ellipseDeform.Set(400u, nullptr);
    swirl->speed.Set(15u, nullptr);
    swirl->blendMode.Set(1, nullptr);
    slide->visualDescriptions.push_back(std::move(rings));
    slide->visualDescriptions.push_back(std::move(swirl));
    return slide;
});

const DemoSlideRegistration kWater("24-fx-water", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // Water is made directly with no centre or area of its own; only its shadows, light height and
    // colour are changed.
    auto water = std::make_unique<DS_WaterFX>();
    water->name = u"water";
    water->shadows.Set(40u, nullptr);
    water->lightHeight.Set(20u, nullptr);
    water->colour.Set(0x00F0E0C8u, nullptr);
    slide->visualDescriptions.push_back(std::move(water));
    return slide;
});

// The underwater light wobbles the picture and the waves over it together.
const DemoSlideRegistration kUnderwater("25-fx-underwater", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    // The underwater light takes the place of the DS_2D_Light that MakeDemoSlide put under the
    // root layer.
    auto light = std::make_unique<FakeUndervater>();
    light->wobble.amplitude.Set(160u, nullptr);
    // Reassigning the compositor releases the layer MakeDemoSlide made together with its light, so
    // anything set through DemoRootLight before this line would be lost; later calls to
    // DemoRootLight still find a CompositorRootLayer.
    slide->compositor = std::make_unique<CompositorRootLayer>(std::move(light));
    // These waves are made as on the waves slide, with a different direction and a larger
    // amplitude.
    auto waves = std::make_unique<DS_WavesFX>();
    waves->name = u"waves";
    waves->direction.Set(90u, nullptr);
    waves->amplitude.Set(40u, nullptr);
    slide->visualDescriptions.push_back(std::move(waves));
    return slide;
});

}  // namespace
