// Trees that mix every node kind with its outer glow, radial glow and a child behind or in
// front: the layer switches made while drawing are the ones announced, both walks take the same
// items, kinds that draw no children neither build nor draw them, and the node drawn next still
// draws the item it built.
#include <functional>

#include "particles/trees/line_node.h"
#include "particles/trees/picture_kinds.h"
#include "particles/trees/stripe_line.h"
#include "particles/trees/trace_node.h"
#include "picture_fixture.h"
#include "tree_test_support.h"

namespace {

using namespace picturetest;

// A child that takes one item and makes one layer switch while it draws.
class GlowingChild : public treetest::RecordingNode {
public:
    explicit GlowingChild(std::vector<std::string>* log) : RecordingNode("child", log, 1) {}
    int BackgroundPassCount() override { return 1; }
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override
    {
        compositor.SwitchLayer(layersLeft, false);
        RecordingNode::Draw(object, drawIndex, compositor, layersLeft);
    }
};

// The node drawn after the kind: remembers where both walks reached it.
class NextNode : public treetest::RecordingNode {
public:
    NextNode() : RecordingNode("next", nullptr, 1) {}
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override
    {
        builtAt = drawIndex;
        RecordingNode::BuildDrawItems(object, drawIndex);
    }
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override
    {
        drawnAt = drawIndex;
        RecordingNode::Draw(object, drawIndex, compositor, layersLeft);
    }
    int builtAt = -1;
    int drawnAt = -1;
};

struct Kind {
    const char* name;
    std::function<ZQI_PtclSysNode_Picture*()> make;
    bool drawsChildren;
    int ownItems;  // items the kind's own walks take
    bool glows;    // whether its own glow switches
};

ZQI_PtclSysNode_Trace* Trace(bool on)
{
    auto* trace = new ZQI_PtclSysNode_Trace();
    trace->option.enabled.value = on ? 1 : 0;
    return trace;
}

ZQI_PtclSysNode_Line* LineWithoutSegments()
{
    auto* line = new ZQI_PtclSysNode_Line();
    line->segments.ClearItems();
    return line;
}

TEST_F(PictureTest, EveryKindMakesTheSwitchesItAnnouncesAndBothWalksTakeTheSameItems)
{
    Record(306);
    Record(202);
    Record(185);
    const Kind kinds[] = {
        {"picture", [] { return new ZQI_PtclSysNode_Picture(); }, true, 2, true},
        {"exploding picture", [] { return new ZQI_PtclSysNodePic_Explode(); }, true, 2, true},
        {"2D text", [] { return new ZQI_PtclSysNodePic_2DText(); }, false, 1, true},
        {"line", [] { return new ZQI_PtclSysNode_Line(); }, true, 1, true},
        {"line without segments", [] { return LineWithoutSegments(); }, false, 0, false},
        {"fractal stripe", [] { return new ZQI_PtclSysNode_FractalLine(); }, false, 1, true},
        {"Perlin stripe", [] { return new ZQI_PtclSysNode_PerlinLine(); }, false, 1, true},
        {"trace on", [] { return Trace(true); }, false, 1, true},
        {"trace off", [] { return Trace(false); }, false, 0, false},
    };
    for (const Kind& kind : kinds)
        for (int place : {0, 1}) {
            SCOPED_TRACE(testing::Message() << kind.name << ", children at " << place);
            std::vector<std::string> log;
            description = std::make_unique<ZQI_PtclSys_Builder>();
            auto* next = new NextNode();
            treetest::AddChild(*description->root, next);
            ZQI_PtclSysNode_Picture* node = kind.make();
            treetest::AddChild(*description->root, node);
            node->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
            node->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
            node->glow.enabled.Assign(1);
            node->glow.mode.Assign(1);
            node->radialGlow.enabled.Assign(1);
            node->childrenInFront.Assign(place);
            treetest::AddChild(*node, new GlowingChild(&log));
            Place(*node, 20.0f, 20.0f);
            Build();

            object->Update(0.04f);
            const int announced = object->LayerCount();
            EXPECT_EQ(announced, (kind.glows ? 1 : 0) + (kind.drawsChildren ? 1 : 0));
            light.switches = 0;
            EXPECT_EQ(RunFrame(light, {holder}), 0) << "the composition ends with the last switch";
            EXPECT_EQ(light.switches, announced);

            const int taken = kind.ownItems + (kind.drawsChildren ? 1 : 0);
            EXPECT_EQ(object->builtItems, taken + 1);
            EXPECT_LE(std::size_t(object->builtItems), object->items.size());
            EXPECT_EQ(next->builtAt, taken);
            EXPECT_EQ(next->drawnAt, taken);
            const bool childBuilt = std::find(log.begin(), log.end(), "build child") != log.end();
            const bool childDrawn = std::find(log.begin(), log.end(), "draw child") != log.end();
            EXPECT_EQ(childBuilt, kind.drawsChildren);
            EXPECT_EQ(childDrawn, kind.drawsChildren);
        }
}

}  // namespace
