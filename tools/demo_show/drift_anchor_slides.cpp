// The slide of the drifting, swimming, flashing and anchored sprites over the landscape:
// god rays and sparkles in the sky, birds above, flashes now and then, fog drifting low, fish
// and a ghost below the horizon, grass along the bottom edge with flowers, a turned star and
// a crackling discharge placed among it.
#include "demo_show/demo_slides.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/drifting_sprites.h"
#include "sprites/flash_sprites.h"
#include "sprites/grass_constructor.h"
#include "sprites/sprite_particle.h"
#include "sprites/static_sprites.h"
#include "sprites/swimming_sprites.h"

namespace {

DS_ImageFileLink Picture(std::int64_t id) { return DS_ImageFileLink::FromModuleResource(id, u"vantorix.dll"); }

// The view as fractions of the canvas, then its pixel edges.
void View(DS_ViewObjCtrl& object, float left, float right, float top, float bottom)
{
    object.viewLeft = left;
    object.viewRight = right;
    object.viewTop = top;
    object.viewBottom = bottom;
    object.PushPixelRect();
}

// Places a static picture at a fraction of the canvas: its placement's edges become the box
// its build will work out from the picture's shape, so the description writes what its clone
// writes.
void Place(DS_StatObjConstructor& stat, float x, float y)
{
    const DocCanvas& canvas = GetCurrentDocCanvas();
    stat.placement.extra1.value = static_cast<int>(x * static_cast<float>(canvas.width));
    stat.placement.extra2.value = static_cast<int>(y * static_cast<float>(canvas.height));
    if (DS_DocResManager* document = GetCurrentDocResManager())
        stat.textureAspect = document->GetLinkTextures(stat.image).GetFirstTexture().aspect;
    SpriteParticle probe;
    stat.PrepareNewSprite(probe);
    stat.InitSprite(probe);
}

std::unique_ptr<DS_GodRayConstructor> GodRays()
{
    auto rays = std::make_unique<DS_GodRayConstructor>();
    rays->name = u"god rays";
    rays->count.Assign(5);
    rays->size.Assign(90);
    rays->angle.Assign(65u);
    rays->blend.Assign(1);
    rays->translucency.Set(55u, nullptr);
    rays->colour.Assign(0x9FE8FF);
    rays->motionSpeed = 0.25f;
    rays->kindValueA = 0.15f;
    rays->kindValueB = 0.8f;
    rays->image = Picture(1102);
    View(*rays, 0.0f, 0.6f, 0.0f, 1.0f);
    return rays;
}

std::unique_ptr<DS_SparkleConstructor> Sparkles()
{
    auto sparkles = std::make_unique<DS_SparkleConstructor>();
    sparkles->name = u"sparkles";
    sparkles->count.Assign(24);
    sparkles->size.Assign(34);
    sparkles->blend.Assign(1);
    sparkles->motionSpeed = 0.9f;
    sparkles->sizeMin = 0.6f;
    sparkles->image = Picture(1111);
    View(*sparkles, 0.55f, 1.0f, 0.05f, 0.4f);
    return sparkles;
}

std::unique_ptr<DS_FogConstructor> Fog()
{
    auto fog = std::make_unique<DS_FogConstructor>();
    fog->name = u"fog";
    fog->count.Assign(9);
    fog->size.Assign(260);
    fog->maxSpeedX = 18.0f;
    fog->maxSpeedY = 6.0f;
    fog->motionSpeed = 0.15f;
    fog->translucency.Set(60u, nullptr);
    fog->image = Picture(kDemoSoftCircle);
    View(*fog, 0.0f, 1.0f, 0.55f, 0.8f);
    return fog;
}

std::unique_ptr<DS_FishConstructor> Fish()
{
    auto fish = std::make_unique<DS_FishConstructor>();
    fish->name = u"fish";
    fish->count.Assign(5);
    fish->size.Assign(60);
    fish->sizeMin = 0.7f;
    fish->maxSpeedX = 70.0f;
    fish->maxSpeedY = 15.0f;
    fish->image = Picture(1103);
    View(*fish, 0.1f, 0.9f, 0.62f, 0.82f);
    return fish;
}

std::unique_ptr<DS_GhostConstructor> Ghost()
{
    auto ghost = std::make_unique<DS_GhostConstructor>();
    ghost->name = u"ghost";
    ghost->count.Assign(2);
    ghost->size.Assign(80);
    ghost->image = Picture(1104);
    // Blinks on a random time line: each time it comes back, the first ghost is elsewhere.
    ghost->timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    View(*ghost, 0.55f, 0.95f, 0.4f, 0.7f);
    return ghost;
}

std::unique_ptr<DS_BirdConstructor> Birds()
{
    auto birds = std::make_unique<DS_BirdConstructor>();
    birds->name = u"birds";
    birds->count.Assign(7);
    birds->size.Assign(44);
    birds->sizeMin = 0.6f;
    birds->maxSpeedY = 20.0f;
    birds->image = Picture(1105);
    View(*birds, 0.0f, 1.0f, 0.05f, 0.35f);
    return birds;
}

std::unique_ptr<DS_LightingConstructor> Flashes()
{
    auto flashes = std::make_unique<DS_LightingConstructor>();
    flashes->name = u"flashes";
    flashes->count.Assign(2);
    flashes->size.Assign(220);
    flashes->minPause.Assign(120u);
    flashes->maxPause.Assign(300u);
    flashes->colour.Assign(0xFFE0D0);
    flashes->image = Picture(1106);
    // As a project's flashes are once read: on a random time line, without flag 0.
    flashes->timing.flags &= ~1;
    flashes->timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    View(*flashes, 0.6f, 1.0f, 0.0f, 0.5f);
    return flashes;
}

std::unique_ptr<DS_GrassConstructor> Grass()
{
    auto grass = std::make_unique<DS_GrassConstructor>();
    grass->name = u"grass";
    grass->count.Assign(140);
    grass->size.Assign(70);
    grass->sizeMin = 0.5f;
    grass->amplitude = 8.0f;
    grass->image = Picture(1107);
    return grass;
}

std::unique_ptr<DS_FlowerConstructor> Flower(const char16_t* name, float x, std::uint32_t angle)
{
    auto flower = std::make_unique<DS_FlowerConstructor>();
    flower->name = name;
    flower->size.Assign(110);
    flower->amplitude = 7.0f;
    flower->angle.Assign(angle);
    flower->image = Picture(1108);
    Place(*flower, x, 0.9f);
    return flower;
}

std::unique_ptr<DS_StatObjConstructor> Star()
{
    auto star = std::make_unique<DS_StatObjConstructor>();
    star->name = u"star";
    star->size.Assign(70);
    star->angle.Assign(20u);
    star->blend.Assign(1);
    star->image = Picture(1111);
    Place(*star, 0.12f, 0.12f);
    return star;
}

std::unique_ptr<DS_DischargeConstructor> Discharge()
{
    auto discharge = std::make_unique<DS_DischargeConstructor>();
    discharge->name = u"discharge";
    discharge->size.Assign(150);
    discharge->angle.Assign(15u);
    discharge->blend.Assign(1);
    discharge->strip = true;
    discharge->frameCount = 4;
    discharge->frameRate = 14.0f;
    discharge->image = Picture(1109);
    Place(*discharge, 0.5f, 0.86f);
    return discharge;
}

const DemoSlideRegistration kDriftSwimFlash("61-sprites-drift-swim-flash", [] {
    auto slide = MakeDemoSlide(1.0f, 9.0f, 1.0f, 0);
    UseDemoPictureCanvas();
    // The first description is drawn last: the grass stands in front, the rays behind.
    auto& objects = slide->visualDescriptions;
    objects.push_back(Grass());
    objects.push_back(Flower(u"flower left", 0.3f, 0u));
    objects.push_back(Flower(u"flower right", 0.72f, 350u));
    objects.push_back(Discharge());
    objects.push_back(Ghost());
    objects.push_back(Fish());
    objects.push_back(Fog());
    objects.push_back(Birds());
    objects.push_back(Flashes());
    objects.push_back(Star());
    objects.push_back(Sparkles());
    objects.push_back(GodRays());
    return slide;
});

}  // namespace
