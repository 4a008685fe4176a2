// A slide of smoke, fireworks and lightning over the 960 x 720 night sky: smoke rising and drifting to
// the right, a steady fountain of sparks, bursts of shells each time their time line comes
// on, and a forked bolt that strikes now and then, flickers and fades.
#include "demo_show/demo_slides.h"
#include "player/timing/legacy_random_time_line.h"
#include "sprites/generators/firework.h"
#include "sprites/generators/lightning.h"
#include "sprites/generators/smoke.h"

namespace {

constexpr std::int64_t kGeneratorEffectId = 1110;
constexpr std::int64_t kSmokePuff = 1133;
constexpr std::int64_t kSparkDot = 1134;
constexpr std::int64_t kBoltCore = 1135;

std::unique_ptr<DS_Smoke> RisingSmoke()
{
    auto smoke = std::make_unique<DS_Smoke>();
    smoke->name = u"smoke";
    smoke->images.emplace_back(DS_TexParticleGenerator::kModule, kSmokePuff);
    smoke->position.Set(D3DXVECTOR3(160.0f, 660.0f, 0.0f), nullptr);
    smoke->direction.Set(90u, nullptr);
    smoke->direction.spread.Set(12u, nullptr);
    smoke->originLifetime.Set(100u, nullptr);
    smoke->originRate.Set(6u, nullptr);
    smoke->originSize.Set(170u, nullptr);
    smoke->originSpeed.Set(40u, nullptr);
    smoke->wind.Set(58u, nullptr);
    smoke->firstColour.colour.Set(0xC8C8C8u, nullptr);
    smoke->firstColour.translucency.Set(40u, nullptr);
    return smoke;
}

// Sparks of spark dots through the generator effect, in two warm colours.
std::unique_ptr<DS_FireworkSimple> Fireworks(const char16_t* name, const D3DXVECTOR3& at, std::uint32_t shells)
{
    auto f = std::make_unique<DS_FireworkSimple>();
    f->name = name;
    f->images.emplace_back(DS_TexParticleGenerator::kModule, kSparkDot);
    f->effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, kGeneratorEffectId);
    f->position.Set(at, nullptr);
    f->shellCount.Set(shells, nullptr);
    f->shellSize.Set(10u, nullptr);
    f->glowFactor.Set(60u, nullptr);
    f->originSpeed.Set(50u, nullptr);
    f->rate.Set(15u, nullptr);
    f->lifetime.Set(90u, nullptr);
    f->particleSize.Set(15u, nullptr);
    f->particleSpeed.Set(30u, nullptr);
    f->emission.Set(1, nullptr);
    f->firstColour.colour.Set(0x60C8FFu, nullptr);
    f->secondColour.colour.Set(0x2050FFu, nullptr);
    f->secondColour.translucency.Set(40u, nullptr);
    return f;
}

std::unique_ptr<DS_LightningGN> Lightning()
{
    auto bolt = std::make_unique<DS_LightningGN>();
    bolt->name = u"lightning";
    bolt->images.emplace_back(DS_TexParticleGenerator::kModule, kBoltCore);
    bolt->effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, kGeneratorEffectId);
    bolt->start.Set(D3DXVECTOR3(380.0f, 10.0f, 0.0f), nullptr);
    bolt->end.Set(D3DXVECTOR3(540.0f, 880.0f, 0.0f), nullptr);
    bolt->coreWidth.Set(7u, nullptr);
    bolt->glowWidth.Set(36u, nullptr);
    bolt->detail.Set(7u, nullptr);
    bolt->jaggedness.Set(55u, nullptr);
    bolt->branchLength.Set(45u, nullptr);
    bolt->branchAngle.Set(35u, nullptr);
    bolt->taper.Set(45u, nullptr);
    bolt->branches1.Set(4u, nullptr);
    bolt->branches2.Set(3u, nullptr);
    bolt->branches3.Set(3u, nullptr);
    bolt->flicker.Set(45u, nullptr);
    bolt->random.Set(1, nullptr);
    bolt->secondColour.colour.Set(0xFFA070u, nullptr);
    // Off 1.5 to 2.5 s, a flash of 0.1 s in, 0.5 s on and 0.4 s out.
    InstallRandomTimeLine(bolt->timing, {150u, 250u, 50u, 50u, 10u, 40u});
    return bolt;
}

const DemoSlideRegistration kSmokeFireworks("72-generators-smoke-fireworks", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    SetDemoBackground(*slide, kDemoNightSky);
    slide->visualDescriptions.push_back(RisingSmoke());
    slide->visualDescriptions.push_back(Fireworks(u"sparkler", D3DXVECTOR3(700.0f, 560.0f, 0.0f), 3u));
    auto bursts = Fireworks(u"bursts", D3DXVECTOR3(760.0f, 220.0f, 0.0f), 30u);
    bursts->shellSpeed.Set(40u, nullptr);
    // On 1.2 s and off 0.6 s between fades of 0.2 and 0.6 s: a burst every 2.6 s, its shells
    // living the 2 s cycle.
    InstallRandomTimeLine(bursts->timing, {60u, 60u, 120u, 120u, 20u, 60u});
    slide->visualDescriptions.push_back(std::move(bursts));
    slide->visualDescriptions.push_back(Lightning());
    return slide;
});

}  // namespace
