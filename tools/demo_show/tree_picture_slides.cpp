// A slide of builder-tree pictures in a row over the landscape: stars glowing in each of the
// four glow modes (over the target, screen, colour dodge, linear dodge), a soft light with a
// radial glow around it and snowflakes casting a shadow. Every group spins on its own spots.
#include "demo_show/demo_slides.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/picture_node.h"
#include "player/resources/texture_source.h"

namespace {

// The module pictures the slide shows.
constexpr std::uint32_t kStar = 1111;
constexpr std::uint32_t kSoftLight = 1113;
constexpr std::uint32_t kSnowflake = 1101;
constexpr std::uint32_t kSoftCircle = std::uint32_t(kDemoSoftCircle);

template <class Source>
DS_SafePtr<ZQI_TextureSRC> ModulePicture(std::uint32_t id)
{
    auto* source = new Source();
    source->links = {DS_ImageFileLink::FromModuleResource(id, u"vantorix.dll")};
    source->path = source->links.front().path;
    source->id = source->links.front().id;
    return DS_SafePtr<ZQI_TextureSRC>(source);
}

// A picture of 2 x 2 spinning spots over a 120-unit square centred x units right of the root.
ZQI_PtclSysNode_Picture* PictureGroup(ZQI_PtclSys_Builder& tree, const char16_t* name, std::uint32_t picture, float x)
{
    auto* node = new ZQI_PtclSysNode_Picture();
    node->name = name;
    node->texture.Assign(ModulePicture<ZQI_ResIDTex>(picture));
    node->size.Assign(56u);
    auto* spots = new ZQI_PtclSysPhys_FixedSpots();
    spots->columns.Assign(2u);
    spots->rows.Assign(2u);
    auto* square = new ZQI_VGeom2D_Rect();
    square->width.Assign(120u);
    square->height.Assign(120u);
    square->centre.Assign(D3DXVECTOR3(x, 0.0f, 0.0f));
    spots->shape.SetObject(square);
    node->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(spots);
    auto* spin = new ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spin>();
    spin->speed->Set(60u, nullptr);
    spin->timeFlag = true;
    node->effects.value.emplace_back(spin);
    tree.root->children.value.emplace_back(node);
    node->parent = tree.root.Get();
    return node;
}

std::unique_ptr<ZQI_PtclSys_Builder> PictureRow()
{
    auto tree = std::make_unique<ZQI_PtclSys_Builder>();
    tree->name = u"tree pictures";
    tree->root->physics->position.value = D3DXVECTOR3(640.0f, 360.0f, 0.0f);

    const char16_t* const glowNames[4] = {u"glow over", u"glow screen", u"glow dodge", u"glow linear dodge"};
    for (int mode = 0; mode < 4; ++mode) {
        ZQI_PtclSysNode_Picture* stars = PictureGroup(*tree, glowNames[mode], kStar, -500.0f + 200.0f * float(mode));
        stars->glow.enabled.Assign(1);
        stars->glow.mode.Assign(mode);
        stars->blend.Assign(1);
    }

    ZQI_PtclSysNode_Picture* light = PictureGroup(*tree, u"radial glow", kSoftLight, 300.0f);
    light->radialGlow.enabled.Assign(1);
    light->radialGlow.scale.Set(160u, nullptr);
    light->radialGlow.colour.colour.Assign(0x0080C0FFu);
    light->radialGlow.colour.translucency.Set(30u, nullptr);
    light->radialGlow.texture.Assign(ModulePicture<ZQI_SoftCircleTex>(kSoftCircle));

    ZQI_PtclSysNode_Picture* flakes = PictureGroup(*tree, u"shadow", kSnowflake, 500.0f);
    flakes->shadow.enabled.Assign(1);
    flakes->shadow.opacity.Set(80u, nullptr);
    return tree;
}

const DemoSlideRegistration kTreePictures("56-tree-pictures", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    slide->visualDescriptions.push_back(PictureRow());
    return slide;
});

}  // namespace
