// A slide of pictures on the move over the landscape: a figure walks along the meadow and
// turns to face the way it goes, another walks on the spot by a signpost of its own frames,
// a bubble floats back and forth along a path through the sky, and a cluster of small
// bubbles drifts about in a box on the right. The figure's frames are drawn here and stored
// with the project; the bubble is the module's.
#include "demo_show/demo_slides.h"
#include "demo_show/text_pictures.h"
#include "objects/path_picture.h"
#include "objects/picture_animations.h"
#include "pictures/walker_pictures.h"
#include "platform/win32/crt_rand.h"

namespace {

constexpr std::int64_t kBubble = 1223;

std::vector<std::vector<std::uint8_t>> WalkerPngs()
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (int f = 0; f < pictures::kWalkerFrames; ++f) {
        const pictures::Canvas c = pictures::WalkerFrame(f);
        frames.push_back(PngBytes(c.Width(), c.Height(), c.Bytes()));
    }
    return frames;
}

void AddPoints(SmartPath<DX_SmartPnt>& path, std::initializer_list<D3DXVECTOR3> points)
{
    for (const D3DXVECTOR3& p : points) path.points.emplace_back(new DX_SmartPnt(p));
}

// Walks from one side of the meadow to the other and back, mirrored on the way left.
std::unique_ptr<DS_PathAnimtion> Stroller(const DS_ImageFileLink& frames)
{
    auto walker = std::make_unique<DS_PathAnimtion>();
    walker->name = u"stroller";
    walker->images = {frames};
    AddPoints(walker->path, {D3DXVECTOR3(140, 600, 0), D3DXVECTOR3(520, 585, 0), D3DXVECTOR3(900, 610, 0),
                             D3DXVECTOR3(1140, 595, 0)});
    walker->pathSpeed.Set(30, nullptr);  // 90 pixels a second
    walker->frameSpeed.Set(100, nullptr);
    walker->size.Set(100, nullptr);
    walker->orientation.Assign(2);
    return walker;
}

// Walks on the spot, slightly smaller and a little transparent.
std::unique_ptr<DS_StaticAnimation> Treadmill(const DS_ImageFileLink& frames)
{
    auto still = std::make_unique<DS_StaticAnimation>();
    still->name = u"walking on the spot";
    still->images = {frames};
    still->effectLink = DS_HLSLEffectFile(DS_TexParticleGenerator::kModule, DS_StaticAnimation::kEffectId);
    still->quad.SetFromCentre(48.0f, 72.0f, D3DXVECTOR3(200.0f, 470.0f, 0.0f));
    still->firstColour.colour.Set(0xE0F0FFu, nullptr);
    still->firstColour.translucency.Set(15, nullptr);
    still->frameSpeed.Set(80, nullptr);
    return still;
}

// A bubble floating through the sky along a gentle zigzag.
std::unique_ptr<ZQI_SigleObjectPath> Floater()
{
    auto bubble = std::make_unique<ZQI_SigleObjectPath>();
    bubble->name = u"floating bubble";
    ClassicParticleParams& look = bubble->params;
    look.textures.value = DS_NamedFileLinkData({DS_ImageFileLink(u"vantorix.dll", kBubble)});
    look.textures.value.path = u"vantorix.dll";
    look.textures.value.id = kBubble;
    look.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    look.particleSize.Assign(70);
    look.technique.Assign(1);
    look.colour.colours.Assign({0xFFF0E0u});
    AddPoints(bubble->path, {D3DXVECTOR3(180, 160, 0), D3DXVECTOR3(420, 260, 0), D3DXVECTOR3(660, 140, 0),
                             D3DXVECTOR3(900, 250, 0)});
    bubble->pathSpeed.Set(15, nullptr);  // 1.5 pixels an update
    bubble->orientation.Assign(0);
    return bubble;
}

// Small bubbles milling about in a box on the right.
std::unique_ptr<DS_BrownAnimation> Cluster()
{
    auto cluster = std::make_unique<DS_BrownAnimation>();
    cluster->name = u"bubble cluster";
    cluster->images.emplace_back(DS_TexParticleGenerator::kModule, kBubble);
    cluster->region.SetFromCentre(260.0f, 220.0f, D3DXVECTOR3(1080.0f, 300.0f, 0.0f));
    cluster->count.Assign(14);
    cluster->size.Set(30, nullptr);
    cluster->pack.speed.Set(20, nullptr);
    cluster->pack.retargetPeriod.Set(20, nullptr);
    cluster->pack.steeringTime.Set(40, nullptr);
    cluster->firstColour.colour.Set(0xFFE0C0u, nullptr);
    return cluster;
}

const DemoSlideRegistration kPicturePaths("92-picture-paths", [] {
    auto slide = MakeDemoSlide(1.0f, 8.0f, 1.0f, 0);
    crt::srand(92);
    const DS_ImageFileLink frames = StoreDemoFrames("walker", WalkerPngs(), 0.15f);
    slide->visualDescriptions.push_back(Floater());
    slide->visualDescriptions.push_back(Cluster());
    slide->visualDescriptions.push_back(Treadmill(frames));
    slide->visualDescriptions.push_back(Stroller(frames));
    return slide;
});

}  // namespace
