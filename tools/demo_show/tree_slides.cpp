// A slide holding a builder-tree particle system: a ring of point groups on a root in the
// middle of the canvas, each group carrying a track of followers, falling slowly under a
// gravity effect. The groups are pictures of stars, so the sparks show.
#include "demo_show/demo_slides.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/picture_node.h"
#include "player/resources/texture_source.h"

namespace {

std::unique_ptr<ZQI_PtclSys_Builder> FallingTree()
{
    auto tree = std::make_unique<ZQI_PtclSys_Builder>();
    tree->name = u"builder tree";
    tree->root->physics->position.value = D3DXVECTOR3(640.0f, 360.0f, 0.0f);
    tree->speed.Set(80u, nullptr);

    auto* sparks = new ZQI_PtclSysNode_Picture();
    sparks->name = u"sparks";
    auto* star = new ZQI_ResIDTex();
    star->links = {DS_ImageFileLink::FromModuleResource(1111, u"vantorix.dll")};
    star->path = star->links.front().path;
    star->id = star->links.front().id;
    sparks->texture.Assign(DS_SafePtr<ZQI_TextureSRC>(star));
    sparks->size.Assign(40u);
    sparks->blend.Assign(1);
    auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
    group->count.value = 12;
    sparks->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(group);
    auto* gravity = new ZQI_PtclSysEffect<ZQI_PtclSysEffect_ForceGravitation>();
    gravity->strength->Set(20, nullptr);
    sparks->effects.value.emplace_back(gravity);
    tree->root->children.value.emplace_back(sparks);
    sparks->parent = tree->root.Get();

    auto* followers = new ZQI_PtclSysNode_Track();
    followers->name = u"followers";
    sparks->children.value.emplace_back(followers);
    followers->parent = sparks;
    return tree;
}

const DemoSlideRegistration kBuilderTree("55-tree-builder", [] {
    auto slide = MakeDemoSlide(1.0f, 5.0f, 1.0f, 0);
    slide->visualDescriptions.push_back(FallingTree());
    return slide;
});

}  // namespace
