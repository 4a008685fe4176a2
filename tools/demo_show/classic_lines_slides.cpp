// Classic lines over the 1280 x 720 seascape: a gold ribbon grows across the sky and draws
// back from its start as it fades, a cyan segment slides along a wave one way and then the
// other, tears fall in wavy streaks down the right, a violet ribbon waves along the bottom
// with a spark at its end, and a deep blue band multiplies the sea below it.
#include <cmath>
#include <utility>
#include <vector>

#include "demo_show/demo_slides.h"
#include "particles/classic/growing_sliding_lines.h"
#include "particles/classic/shooting_line.h"
#include "particles/classic/waving_line.h"

namespace {

// The module's ribbon picture: white, soft across, even along its length.
constexpr std::int64_t kLineStrip = 1030;

void PictureLook(ClassicParticleParams& look, std::int64_t picture, std::initializer_list<COLORREF> colours)
{
    look.textures.value = DS_NamedFileLinkData({DS_ImageFileLink(u"vantorix.dll", picture)});
    look.textures.value.path = u"vantorix.dll";
    look.textures.value.id = picture;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    look.colour.colours.Assign(colours);
}

// The ribbon's look; the line's attach asks its pictures filtered, set here so the show
// stores it as played.
void RibbonLook(ClassicParticleParams& look, COLORREF colour, int technique = 0)
{
    PictureLook(look, kLineStrip, {colour});
    look.technique.Assign(technique);
    look.flags |= ClassicParticleSettings::kFlagFilteredTextures;
}

// A soft spark added to the picture, for the heads.
void SparkLook(ClassicParticleParams& look, COLORREF colour, unsigned size)
{
    PictureLook(look, kDemoSoftCircle, {colour});
    look.particleSize.Assign(size);
    look.technique.Assign(1);
}

// A smooth path through the points: each handle a sixth of the chord between its neighbours.
void SmoothPath(SplinePath& path, const std::vector<std::pair<float, float>>& points)
{
    const auto at = [&](std::size_t i) { return D3DXVECTOR3(points[i].first, points[i].second, 0.0f); };
    for (std::size_t i = 0; i < points.size(); ++i) {
        auto* p = new DX_BSplinePnt(points[i].first, points[i].second);
        const D3DXVECTOR3 chord = at(i + 1 < points.size() ? i + 1 : i) - at(i > 0 ? i - 1 : i);
        p->outHandle.value = chord / 6.0f;
        p->inHandle.value = -chord / 6.0f;
        path.points.emplace_back(p);
    }
}

// On for on hundredths after fades in and out of the given hundredths, off for 0.5 to 1 s.
void Blink(ZQI_SmartTiming& timing, unsigned fadeIn, unsigned on, unsigned fadeOut)
{
    SetDemoRandomTimeLine(timing, 50, 100, fadeIn, on, fadeOut);
}

std::unique_ptr<ZQI_GrovingLine> GoldRibbon()
{
    auto line = std::make_unique<ZQI_GrovingLine>();
    line->name = u"growing ribbon";
    SmoothPath(line->path, {{120, 210}, {400, 110}, {700, 220}, {1000, 120}, {1180, 210}});
    RibbonLook(line->lineParams, 0x40C8FFu);
    line->width.Set(26, nullptr);
    line->widthEnvelope.fadeOutStart.Set(70, nullptr);  // thinning towards its tail
    line->retract.Assign(1);
    line->showHead.Assign(1);
    SparkLook(line->params, 0x80E0FFu, 70);
    Blink(line->timing, 250, 100, 150);
    return line;
}

std::unique_ptr<ZQI_SlidingLine> CyanSlider()
{
    auto line = std::make_unique<ZQI_SlidingLine>();
    line->name = u"sliding ribbon";
    SmoothPath(line->path, {{80, 420}, {360, 350}, {640, 440}, {920, 350}, {1200, 420}});
    RibbonLook(line->lineParams, 0xFFE040u);
    line->width.Set(18, nullptr);
    line->widthEnvelope.fadeInEnd.Set(60, nullptr);  // from nothing at its tail
    line->opacityEnvelope.fadeInEnd.Set(80, nullptr);
    line->segmentLength.Assign(320u);
    line->directionMode.Assign(1);
    line->showHead.Assign(1);
    SparkLook(line->params, 0xFFF0A0u, 50);
    Blink(line->timing, 10, 250, 10);
    return line;
}

std::unique_ptr<ZQI_Tears> Tears()
{
    auto tears = std::make_unique<ZQI_Tears>();
    tears->name = u"tears";
    SmoothPath(tears->path, {{1040, 40}, {1100, 260}, {1020, 480}, {1090, 690}});
    RibbonLook(tears->lineParams, 0xFFD0B0u);
    tears->shotCounter.minInterval.Assign(0.3f);
    tears->shotCounter.maxInterval.Assign(0.8f);
    tears->shotSpeed.Set(260, nullptr);
    tears->waveAmplitude.Assign(30u);
    tears->tailLength.Assign(180u);
    tears->width.Set(10, nullptr);
    tears->tailWidthEnvelope.fadeInEnd.Set(100, nullptr);  // thin at the tail, full at the drop
    tears->waveFrequency.Set(150, nullptr);                 // 0.03 radians a pixel
    tears->lineParams.alphaEnvelope.fadeInEnd.Set(100, nullptr);
    tears->showHeads.Assign(1);
    SparkLook(tears->params, 0xFFE8D0u, 34);
    return tears;
}

std::unique_ptr<ZQI_WavingLine> VioletWave()
{
    auto wave = std::make_unique<ZQI_WavingLine>();
    wave->name = u"waving ribbon";
    wave->start.Assign(D3DXVECTOR3(180.0f, 600.0f, 0.0f));
    wave->end.Assign(D3DXVECTOR3(900.0f, 600.0f, 0.0f));
    RibbonLook(wave->lineParams, 0xFF60C0u);
    wave->width.Set(20, nullptr);
    wave->widthEnvelope.fadeOutStart.Set(60, nullptr);
    wave->widthEnvelope.endLevel.Set(30, nullptr);
    wave->amplitude.Assign(60u);
    wave->secondWaveRatio.Set(60, nullptr);
    wave->showHead.Assign(1);
    SparkLook(wave->params, 0xFFB0F0u, 60);
    return wave;
}

// Continuous, so grown over the whole path: a band that multiplies the sea below.
std::unique_ptr<ZQI_GrovingLine> DeepBand()
{
    auto band = std::make_unique<ZQI_GrovingLine>();
    band->name = u"multiplied band";
    SmoothPath(band->path, {{0, 520}, {420, 500}, {860, 540}, {1280, 505}});
    RibbonLook(band->lineParams, 0xC06020u, 1);
    // No head is shown, but its block names the classic effect as every other line's does.
    band->params.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    band->width.Set(44, nullptr);
    return band;
}

const DemoSlideRegistration kClassicLines("53-classic-lines", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    SetDemoBackground(*slide, kDemoSeascape);
    UseDemoPictureCanvas();
    slide->visualDescriptions.push_back(DeepBand());
    slide->visualDescriptions.push_back(GoldRibbon());
    slide->visualDescriptions.push_back(CyanSlider());
    slide->visualDescriptions.push_back(Tears());
    slide->visualDescriptions.push_back(VioletWave());
    return slide;
});

}  // namespace
