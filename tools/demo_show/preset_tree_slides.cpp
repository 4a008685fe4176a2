// A slide of preset trees over the landscape, one leaf kind each: glowing sparks thrown out
// of a stem with trails behind them on the left, curves with an inner glow growing out of a
// slower stem in the middle, and party balloons with their two light maps drifting on the right.
#include "demo_show/demo_slides.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/geometry/point_geometries.h"
#include "particles/trees/preset_balloon.h"
#include "particles/trees/preset_curve.h"
#include "particles/trees/preset_trace.h"
#include "particles/trees/preset_tree.h"
#include "player/resources/texture_source.h"

namespace {

// The module pictures the slide shows.
constexpr std::uint32_t kGlowWhite = 1113;
constexpr std::uint32_t kLineStrip = 1030;
constexpr std::uint32_t kBalloon = 1060;
constexpr std::uint32_t kBalloonGloss = 1061;
constexpr std::uint32_t kBalloonRim = 1062;

// Builds a resource-id texture source with one module link for each id, in order. Its own path and
// id copy the first link's, so at least one id is needed; every call here passes one or more.
DS_SafePtr<ZQI_TextureSRC> ModulePictures(std::initializer_list<std::uint32_t> ids)
{
    auto* source = new ZQI_ResIDTex();
    // Cleared first, so the source holds only the ids given.
    source->links.clear();
    for (std::uint32_t id : ids) source->links.push_back(DS_ImageFileLink::FromModuleResource(id, u"vantorix.dll"));
    source->path = source->links.front().path;
    source->id = source->links.front().id;
    return DS_SafePtr<ZQI_TextureSRC>(source);
}

// Gives a geometry a size of 100 and hands back the same pointer, so it can wrap a new-expression
// inline.
template <class Geometry>
Geometry* Shown(Geometry* geometry)
{
    geometry->size.Set(100u, nullptr);
    return geometry;
}

// count particles a second thrown out all round at speed, each living lifetime seconds.
ZQI_PSTree_Stem* Thrower(unsigned count, unsigned speed, float lifetime)
{
    auto* emitter = Shown(new ZQI_PSGeomEmit_Sector());
    emitter->sector.spread.Assign(180u);
    emitter->startSpeed.Set(speed, nullptr);
    emitter->countPerWindow.Assign(count);
    // A one-second window makes countPerWindow a rate per second. In Sparks, 14 a second each
    // living 2 s keeps about 28 particles alive.
    emitter->emitTime.value = 1.0f;
    emitter->lifetime.value = lifetime;
    auto* stem = new ZQI_PSTree_Stem();
    // The stem now holds the emitter through the safe pointer; nothing else here keeps it.
    stem->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(emitter);
    return stem;
}

// Links a leaf both ways: it is appended to the parent's children and told its parent. It returns
// the leaf typed as given, so its own fields can still be set.
template <class Leaf>
Leaf* Under(ZQI_PSTree_Node& parent, Leaf* leaf, const char16_t* name)
{
    leaf->name = name;
    // Only a leaf built without geometry gets the default point geometry; one that brings its own
    // keeps it.
    if (!leaf->geometry) leaf->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(Shown(new ZQI_PSGeometry_Point()));
    parent.children.value.emplace_back(leaf);
    leaf->SetParent(&parent);
    return leaf;
}

// One root per tree, placed at (x, y) with a single top node that is linked back to the root.
std::unique_ptr<ZQI_PSTree_Root> Tree(const char16_t* name, float x, float y, ZQI_PSTree_Node* top)
{
    auto tree = std::make_unique<ZQI_PSTree_Root>();
    tree->name = name;
    tree->position.value = D3DXVECTOR3(x, y, 0.0f);
    tree->topNodes.value.emplace_back(top);
    top->SetParent(tree.get());
    return tree;
}

std::unique_ptr<ZQI_PSTree_Root> Sparks()
{
    // Both leaves below hang under this one stem, so the sparks and their trails share its
    // emission.
    ZQI_PSTree_Stem* stem = Thrower(14, 140, 2.0f);
    auto* sparks = Under(*stem, new ZQI_PSTree_Leaf(), u"sparks");
    sparks->texture.Assign(ModulePictures({kGlowWhite}));
    sparks->quadSize.Assign(28u);
    sparks->glowMode.Assign(1);
    sparks->glowColour.Assign(0x0040A0FFu);
    sparks->glowBrightness.Set(80u, nullptr);
    sparks->blurPasses.Assign(2);
    sparks->colour.colours.value = {0xFFE080u, 0xFF6020u};
    sparks->colour.mode.Assign(2);
    auto* trails = Under(*stem, new ZQI_PSTree_Trace(), u"trails");
    trails->texture.Assign(ModulePictures({kLineStrip}));
    trails->quadSize.Assign(6u);
    trails->lifetime.value = 0.6f;
    trails->colour.colours.value = {0xFFC060u, 0xC04020u};
    trails->colour.mode.Assign(2);
    return Tree(u"preset sparks", 300.0f, 380.0f, stem);
}

std::unique_ptr<ZQI_PSTree_Root> Curves()
{
    // Fewer, slower and longer-lived than the sparks: 3 a second living 3 s keeps about 9 curves
    // alive.
    ZQI_PSTree_Stem* stem = Thrower(3, 40, 3.0f);
    auto* curves = Under(*stem, new ZQI_PSTree_Curve(), u"curves");
    curves->texture.Assign(ModulePictures({kLineStrip}));
    curves->startLength.Assign(60u);
    curves->middleLength.Assign(120u);
    curves->endLength.Assign(60u);
    curves->width.Assign(18u);
    curves->innerGlowPercent.Assign(40u);
    curves->innerGlowColour.colour.Assign(0x0000C0FFu);
    curves->colour.colours.value = {0xFFFFFFu, 0xC0F0FFu};
    curves->colour.mode.Assign(2);
    return Tree(u"preset curves", 640.0f, 360.0f, stem);
}

// No stem here: the balloon node is the tree's top node and carries the swarm geometry itself.
std::unique_ptr<ZQI_PSTree_Root> Balloons()
{
    auto* swarm = Shown(new ZQI_PSGeometry_Swarm());
    swarm->count.Assign(6u);
    swarm->width.Assign(260u);
    swarm->height.Assign(300u);
    auto* balloons = new ZQI_PartyBalloon();
    balloons->name = u"balloons";
    balloons->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(swarm);
    // Three pictures in one source: the balloon first, then the two maps whose opacities are set
    // below.
    balloons->texture.Assign(ModulePictures({kBalloon, kBalloonGloss, kBalloonRim}));
    balloons->quadSize.Assign(90u);
    balloons->colour.colours.value = {0x3030E0u, 0x30C0F0u};
    balloons->colour.mode.Assign(2);
    balloons->colour.source.Assign(1);
    balloons->firstMapOpacity.Set(70u, nullptr);
    balloons->secondMapOpacity.Set(40u, nullptr);
    return Tree(u"preset balloons", 1010.0f, 340.0f, balloons);
}

const DemoSlideRegistration kPresetTrees("57-preset-tree", [] {
    auto slide = MakeDemoSlide(1.0f, 6.0f, 1.0f, 0);
    // The x positions 300, 640 and 1010 put the trees left, middle and right, in the order they
    // are pushed.
    slide->visualDescriptions.push_back(Sparks());
    slide->visualDescriptions.push_back(Curves());
    slide->visualDescriptions.push_back(Balloons());
    return slide;
});

}  // namespace
