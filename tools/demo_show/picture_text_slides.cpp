// Picture text over the landscape: golden letters on a glass panel with a soft drop shadow,
// turning slowly about their centre, and below them the same letters scrolling through a
// narrow box once each time their time line comes on.
#include "demo_show/demo_slides.h"
#include "objects/picture_text.h"

namespace {

constexpr std::int64_t kLetters = 1220;
constexpr std::int64_t kPanel = 1221;

// The module's pictures, drawn through the picture text's effect in plain white.
void Look(ClassicParticleParams& look, std::vector<std::int64_t> pictures)
{
    DS_NamedFileLinkData list;
    for (std::int64_t id : pictures) list.links.emplace_back(u"vantorix.dll", id);
    list.path = u"vantorix.dll";
    list.id = pictures.front();
    look.textures.value = list;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", DS_StaticText::kEffectId);
    look.colour.colours.Assign({0xFFFFFFu});
}

void Shadow(PictureTextBlock& block)
{
    block.text.Assign(u"Picture text");
    block.font.Assign(u"DejaVu Sans Bold");
    block.shadowOn.Assign(1);
    block.shadowColour.colour.Assign(0x00100804u);
    block.shadowColour.translucency.Set(35u, nullptr);
    block.shadowDistance.Assign(6u);
    block.shadowDirection.Set(315u, nullptr);  // down and to the right on the screen
}

const DemoSlideRegistration kPictureText("92-picture-text", [] {
    auto slide = MakeDemoSlide(1.0f, 10.0f, 1.0f, 0);

    auto still = std::make_unique<DS_StaticText>();
    still->name = u"picture text";
    Look(still->params, {kLetters, kPanel});
    Shadow(still->block);
    still->quad.SetFromCentre(640.0f, 160.0f, D3DXVECTOR3(640.0f, 230.0f, 0.0f));
    still->turningSpeed.Set(3u, nullptr);  // 1.2 degrees a second
    slide->visualDescriptions.push_back(std::move(still));

    auto scrolling = std::make_unique<DS_ScrollingTex>();
    scrolling->name = u"scrolling picture text";
    Look(scrolling->params, {kLetters});
    Shadow(scrolling->block);
    scrolling->quad.SetFromCentre(320.0f, 128.0f, D3DXVECTOR3(640.0f, 500.0f, 0.0f));
    scrolling->direction.Assign(2);  // from right to left
    // One pass each time the line comes on: 0.5 s in, 4 s on, 0.5 s out, then off 0.3 to 0.6 s.
    SetDemoRandomTimeLine(scrolling->timing, 30, 60, 50, 400, 50);
    slide->visualDescriptions.push_back(std::move(scrolling));
    return slide;
});

}  // namespace
