// A slide of the shader-drawn sprite controls over the landscape: two discharge bolts, the
// default blue-white crackle and the thicker violet style, crawl between their points while an
// explosion flares up, dissolves and comes back on a random time line.
#include "demo_show/demo_slides.h"
#include "sprites/discharge_fx.h"
#include "sprites/explosion_fx.h"

namespace {

std::unique_ptr<DS_DischargeFXConstructor> Bolt(const char16_t* name, D3DXVECTOR3 from, D3DXVECTOR3 to, std::int32_t style)
{
    auto bolt = std::make_unique<DS_DischargeFXConstructor>();
    bolt->name = name;
    bolt->start.Assign(from);
    bolt->end.Assign(to);
    bolt->style.Assign(style);
    // The built bolt takes its style's picture; the description names it too, so both write
    // the same link.
    bolt->image = DS_ImageFileLink::FromModuleResource(
        std::uint32_t(style != 0 ? DS_DischargeFXConstructor::kThinStyleImage : DS_DischargeFXConstructor::kThickStyleImage),
        u"vantorix.dll");
    bolt->secondImage = DS_ImageFileLink::FromModuleResource(1114, u"vantorix.dll");
    return bolt;
}

std::unique_ptr<DS_ExplosionConstructor> Explosion()
{
    auto explosion = std::make_unique<DS_ExplosionConstructor>();
    explosion->name = u"explosion";
    explosion->centre.Assign({930.0f, 260.0f, 0.0f});
    explosion->size.Assign(320u);
    explosion->colour2.Assign(0x0030A0FFu);
    explosion->drift.Set(30u, nullptr);
    explosion->seed.Assign(7u);
    explosion->effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1130);
    explosion->image = DS_ImageFileLink::FromModuleResource(1131, u"vantorix.dll");
    explosion->secondImage = DS_ImageFileLink::FromModuleResource(1132, u"vantorix.dll");
    // Flares up in 0.8 s, burns 0.3 s, dissolves in 1.5 s, then waits 0.5 to 1 s.
    SetDemoRandomTimeLine(explosion->timing, 50, 100, 80, 30, 150);
    return explosion;
}

const DemoSlideRegistration kDischargeExplosion("62-sprites-discharge-explosion", [] {
    auto slide = MakeDemoSlide(1.0f, 7.0f, 1.0f, 0);
    UseDemoPictureCanvas();
    auto crackle = Bolt(u"crackle", {180.0f, 470.0f, 0.0f}, {760.0f, 330.0f, 0.0f}, 1);
    crackle->count.Assign(12u);
    crackle->size.Assign(44u);
    crackle->zigzag.Set(25u, nullptr);
    auto violet = Bolt(u"violet bolt", {260.0f, 640.0f, 0.0f}, {700.0f, 600.0f, 0.0f}, 0);
    violet->count.Assign(7u);
    violet->size.Assign(40u);
    violet->glowColour.Assign(0x00FF40A0u);
    violet->glowStrength.Set(70u, nullptr);
    auto explosion = Explosion();
    for (DS_ViewObjCtrl* d : {static_cast<DS_ViewObjCtrl*>(crackle.get()), static_cast<DS_ViewObjCtrl*>(violet.get()),
                              static_cast<DS_ViewObjCtrl*>(explosion.get())})
        d->PushPixelRect();
    slide->visualDescriptions.push_back(std::move(explosion));
    slide->visualDescriptions.push_back(std::move(violet));
    slide->visualDescriptions.push_back(std::move(crackle));
    return slide;
});

}  // namespace
