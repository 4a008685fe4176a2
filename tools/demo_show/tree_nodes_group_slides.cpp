// A slide of the builder tree's node kinds over the landscape: a stained-glass medallion that
// keeps breaking into its panes and a fan of tapering rays, both carried round a loop by one
// group; a word laid out glyph by glyph; a fractal, a random and a Perlin stroke across the
// middle; and wandering points drawing golden trails. The word's glyphs are drawn here and
// stored with the project as one picture.
#include <string>

#include "demo_show/demo_slides.h"
#include "demo_show/text_pictures.h"
#include "framework/graphs/value_graph.h"
#include "geometry/shapes/area_shapes.h"
#include "geometry/shapes/curve_shapes.h"
#include "particles/engine/effects/angle_effects.h"
#include "particles/engine/effects/text_type_effects.h"
#include "particles/engine/populations/exploding_picture.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/swarm_flow_populations.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/group_object.h"
#include "particles/trees/line_node.h"
#include "particles/trees/picture_kinds.h"
#include "particles/trees/stripe_line.h"
#include "particles/trees/trace_node.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/texture_source.h"

namespace {

// Module pictures: the medallion of ours, the classic lines' ribbon and the trace's soft band.
constexpr std::int64_t kMedallion = 1071;
constexpr std::int64_t kRibbon = 1030;
constexpr std::int64_t kSoftBand = kTraceBandPictureId;

template <class Source>
DS_SafePtr<ZQI_TextureSRC> PictureOf(const DS_ImageFileLink& link)
{
    auto* source = new Source();
    source->links = {link};
    source->path = link.path;
    source->id = link.id;
    return DS_SafePtr<ZQI_TextureSRC>(source);
}

DS_SafePtr<ZQI_TextureSRC> ModulePicture(std::int64_t id)
{
    return PictureOf<ZQI_ResIDTex>(DS_ImageFileLink::FromModuleResource(id, u"vantorix.dll"));
}

ZQI_VGeom2D_Rect* Rect(unsigned width, unsigned height, float x, float y)
{
    auto* rect = new ZQI_VGeom2D_Rect();
    rect->width.Assign(width);
    rect->height.Assign(height);
    rect->centre.Assign(D3DXVECTOR3(x, y, 0.0f));
    return rect;
}

// One spot in the middle of the rectangle.
ZQI_PtclSysPhys_FixedSpots* OneSpot(float x, float y)
{
    auto* spot = new ZQI_PtclSysPhys_FixedSpots();
    spot->columns.Assign(1u);
    spot->rows.Assign(1u);
    spot->shape.SetObject(Rect(10, 10, x, y));
    return spot;
}

template <class Node>
Node* Add(ZQI_PtclSys_Node& parent, Node* node, const char16_t* name, ZQI_PtclSysPhys_Points* population)
{
    node->name = name;
    if (population) node->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(population);
    parent.children.value.emplace_back(node);
    node->parent = &parent;
    return node;
}

std::unique_ptr<ZQI_PtclSys_Builder> Tree(const char16_t* name, float x, float y)
{
    auto tree = std::make_unique<ZQI_PtclSys_Builder>();
    tree->name = name;
    tree->root->physics->position.value = D3DXVECTOR3(x, y, 0.0f);
    return tree;
}

DS_SafePtr<ZQI_VGraph> Falling(float from, float to)
{
    auto* graph = new ZQI_VGraph_Line();
    graph->SetNodes({{0.0f, from}, {1.0f, to}});
    return DS_SafePtr<ZQI_VGraph>(graph);
}

// The medallion, whole for a while, then flying apart into spinning panes, again and again.
std::unique_ptr<ZQI_PtclSys_Builder> Medallion()
{
    auto tree = Tree(u"exploding medallion", 250.0f, 200.0f);
    auto* node = Add(*tree->root, new ZQI_PtclSysNodePic_Explode(), u"medallion", nullptr);
    node->texture.Assign(ModulePicture(kMedallion));
    node->size.Assign(220u);
    auto& pieces = static_cast<ZQI_PtclSysPhys_ExplodingPic&>(*node->physics);
    pieces.assembledMin.Set(150u, nullptr);
    pieces.assembledMax.Set(200u, nullptr);
    pieces.explodedMin.Set(150u, nullptr);
    pieces.explodedMax.Set(150u, nullptr);
    pieces.fragmentsPerParent.Assign(160u);
    return tree;
}

// Rays from one point in every direction, turning slowly, each tapering and fading outwards.
std::unique_ptr<ZQI_PtclSys_Builder> Rays()
{
    auto tree = Tree(u"rays", 1030.0f, 200.0f);
    auto* points = new ZQI_PtclSysPhys_ConstPntGroup();
    points->count.value = 14;
    auto* rays = Add(*tree->root, new ZQI_PtclSysNode_Line(), u"rays", points);
    rays->texture.Assign(ModulePicture(kRibbon));
    rays->colour.colour.Assign(0x00A0E0FFu);
    rays->blend.Assign(1);
    ZQI_StraightWidehtLine& segment = *rays->segments.items.front();
    segment.length.Assign(150u);
    segment.width.pair.value.Set(18u, nullptr);
    segment.width.graph.SetGraph(Falling(1.0f, 0.15f));
    segment.opacity.graph.SetGraph(Falling(1.0f, 0.0f));
    // A start angle anywhere in the full turn.
    auto* start = new ZQI_PtclSysEffect<ZQI_PtclSysEffect_AngleBase>();
    start->angle->Set(360u, nullptr);
    start->angle->jitter.Set(100u, nullptr);
    rays->effects.value.emplace_back(start);
    auto* spin = new ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spin>();
    spin->speed->Set(20u, nullptr);
    spin->timeFlag = true;
    rays->effects.value.emplace_back(spin);
    return tree;
}

// The medallion and the rays together, carried round a loop in eight seconds.
std::unique_ptr<ZQI_Group_Constructor> Carried()
{
    auto group = std::make_unique<ZQI_Group_Constructor>();
    group->name = u"carried together";
    group->membersListed.value = false;
    ZQI_GroupNode& node = *group->groupNode;
    auto loop = std::make_unique<ZQI_VGeom2D_Loop>();
    loop->MakeDefault(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(120.0f, 60.0f, 0.0f));
    node.curve.Set(DS_SafePtr<ZQI_VGeom2D_Curve>(loop.release()), nullptr);
    node.pivot = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    node.mode.Assign(1);
    auto* envelope = new ZQI_Chrono_Default();
    envelope->mode.Assign(1);
    envelope->active.Assign(8.0f);
    envelope->pause.Assign(0.0001f);
    envelope->shape.graph.SetGraph(Falling(0.0f, 1.0f));
    node.progress.InstallEnvelope(DS_SafePtr<ZQI_ChronoCtrl>(envelope));
    // The writer gives fixed GUIDs to the slide's own descriptions only; members take theirs here.
    std::unique_ptr<ZQI_PtclSys_Builder> members[] = {Medallion(), Rays()};
    for (std::size_t i = 0; i < 2; ++i) {
        members[i]->guid = GUID{0x58A0u + std::uint32_t(i), 0x0037u, 0x0001u, {'t', 'r', 'e', 'e', 'n', 'o', 'd', 'e'}};
        group->memberDescriptions.emplace_back(members[i].release());
    }
    return group;
}

// The word's glyphs as one picture of the document, and the layout and glyph map that cut it.
std::unique_ptr<ZQI_PtclSys_Builder> Word()
{
    const std::string word = "BRANCHES";
    constexpr int kPixels = 72;
    const TextPicture letters = DrawLetters(word, kPixels);
    const std::vector<int> edges = LetterEdges(word, kPixels);
    const zqi_string path = u"tree_word.png";
    DS_ImageFileLink link(path, 1);
    if (DS_DocResManager* document = GetCurrentDocResManager()) {
        ImageEntry image;
        image.bytes.Allocate(letters.png.size());
        std::copy(letters.png.begin(), letters.png.end(), image.bytes.Data());
        document->images[link.Key()] = ImageList{image};
    }

    auto tree = Tree(u"glyph text", 640.0f, 110.0f);
    auto* text = new ZQI_PtclSysPhys_Text();
    text->text.text.value = zqi_string(word.begin(), word.end());
    text->text.style.colour.colour.Assign(0x0060D8FFu);
    text->shape.SetObject(Rect(900, 300, 0.0f, 0.0f));
    // A stored text population holds both of its effects.
    text->appearEffect.Set(DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(new ZQI_PtclSys_TxtTypeEffect_Zoom()), nullptr);
    text->disappearEffect.Set(DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(new ZQI_PtclSys_TxtTypeEffect_Fade()), nullptr);
    TextLayoutLine line;
    line.lineHeight = float(letters.height);
    line.width = float(edges.back() - edges.front());
    line.origin = D3DXVECTOR3(-line.width / 2.0f, -line.lineHeight / 2.0f, 0.0f);
    const float w = float(letters.width);
    for (std::size_t i = 0; i < word.size(); ++i) {
        TextLayoutGlyph glyph;
        glyph.code = std::uint32_t(word[i]);
        glyph.x = float(edges[i] - edges.front());
        glyph.width = float(edges[i + 1] - edges[i]);
        glyph.height = float(letters.height);
        glyph.printable = true;
        line.glyphs.push_back(glyph);
        GlyphCell cell;
        cell.uFrom = float(edges[i]) / w;
        cell.uTo = float(edges[i + 1]) / w;
        cell.vFrom = 0.0f;
        cell.vTo = 1.0f;
        text->glyphMap[glyph.code] = cell;
    }
    text->layout.push_back(line);
    auto* node = Add(*tree->root, new ZQI_PtclSysNodePic_2DText(), u"word", text);
    node->texture.Assign(PictureOf<ZQI_ImgFileTex>(link));
    // The size a picture of no size takes from its image when it loads.
    node->size.Assign(unsigned(letters.width));
    node->glow.enabled.Assign(1);
    node->glow.mode.Assign(1);
    return tree;
}

// Three strokes across the middle, one of each curve kind, drawn with the soft band.
std::unique_ptr<ZQI_PtclSys_Builder> Strokes()
{
    auto tree = Tree(u"stripe lines", 640.0f, 380.0f);
    const struct {
        ZQI_PtclSysNode_StripeLine* node;
        const char16_t* name;
        float y;
        std::uint32_t colour;
    } strokes[] = {
        {new ZQI_PtclSysNode_FractalLine(), u"fractal stroke", -50.0f, 0x00FFD090u},
        {new ZQI_PtclSysNode_RandomLine(), u"random stroke", 20.0f, 0x0090FFA0u},
        {new ZQI_PtclSysNode_PerlinLine(), u"Perlin stroke", 90.0f, 0x0040A0FFu},
    };
    for (const auto& s : strokes) {
        ZQI_PtclSysNode_StripeLine* node = Add(*tree->root, s.node, s.name, OneSpot(-320.0f, s.y));
        node->texture.Assign(ModulePicture(kSoftBand));
        node->colour.colour.Assign(s.colour);
        node->blend.Assign(1);
        ZQI_PtclSysPhys_Curves& curves = node->GetCurvePopulation();
        curves.lineAttribute1.pair.value.Set(640u, nullptr);
        curves.lineAttribute0.pair.value.Set(14u, nullptr);
        curves.opacity.pair.value.Set(1u, nullptr);
    }
    static_cast<ZQI_PtclSysNode_PerlinLine*>(strokes[2].node)->curves->amplitude.pair.value.Set(150u, nullptr);
    strokes[0].node->glow.enabled.Assign(1);
    strokes[0].node->glow.mode.Assign(1);
    return tree;
}

// Points wandering in a wide band, each leaving a golden trail.
std::unique_ptr<ZQI_PtclSys_Builder> Trails()
{
    auto tree = Tree(u"trails", 640.0f, 590.0f);
    auto* swarm = new ZQI_PtclSysPhys_Swarm();
    swarm->count.value = 7;
    swarm->shape.SetObject(Rect(900, 160, 0.0f, 0.0f));
    swarm->swarm.speed.Set(250u, nullptr);
    auto* trace = Add(*tree->root, new ZQI_PtclSysNode_Trace(), u"trails", swarm);
    trace->option.enabled.value = 1;
    trace->trailColour.Assign(0x0050C8FFu);
    // Trails of two and a half seconds.
    trace->trails->lifetime.pair.value.Set(25u, nullptr);
    trace->size.Assign(14u);
    trace->blend.Assign(1);
    return tree;
}

const DemoSlideRegistration kTreeNodesGroup("58-tree-nodes-group", [] {
    auto slide = MakeDemoSlide(1.0f, 9.0f, 1.0f, 0);
    slide->visualDescriptions.push_back(Carried());
    slide->visualDescriptions.push_back(Word());
    slide->visualDescriptions.push_back(Strokes());
    slide->visualDescriptions.push_back(Trails());
    return slide;
});

}  // namespace
