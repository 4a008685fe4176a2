// The trace node: switched off it takes no item and draws nothing; switched on it takes one
// item of bands around its trails, leaving the newest point out, in the trail colour with the
// points' alpha rounded, and trails too short for a band give no geometry.
#include "particles/trees/trace_node.h"
#include "picture_fixture.h"

namespace {

using namespace picturetest;

class TraceTest : public PictureTest {
protected:
    ZQI_PtclSysNode_Trace& NewTrace()
    {
        description = std::make_unique<ZQI_PtclSys_Builder>();
        trace = new ZQI_PtclSysNode_Trace();
        trace->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        description->root->children.value.emplace_back(trace);
        trace->parent = description->root.Get();
        return *trace;
    }

    // A trail of points along x, each of the given size and alpha.
    void AddTrail(int points, float size, float alpha)
    {
        DS_SafePtr<ZQI_PtclSysPhys_Points> trail(new PlacedPopulation());
        for (int i = 0; i < points; ++i) {
            DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(10.0f * float(i), 20.0f, 0.0f)));
            p->channels[kChannelSize] = size;
            p->channels[kChannelAlpha] = alpha;
            trail->particles.push_back(p);
        }
        trace->trails->records.push_back({DS_SafePtr<Particle>(new Particle()), trail});
    }

    // The item the trace built this frame, or null.
    PtclDrawItem* Built()
    {
        int index = 0;
        object->items.resize(1);
        trace->BuildDrawItems(*object, index);
        return index == 1 ? &object->items[0] : nullptr;
    }

    ZQI_PtclSysNode_Trace* trace = nullptr;
};

TEST_F(TraceTest, SwitchedOffItTakesNoItemAndMakesNoSwitch)
{
    ZQI_PtclSysNode_Trace& node = NewTrace();
    node.glow.enabled.Assign(1);
    node.glow.mode.Assign(2);
    Build();
    AddTrail(5, 4.0f, 1.0f);
    EXPECT_EQ(node.Advance(0.04f, nullptr), 0);
    EXPECT_EQ(Built(), nullptr);
    EXPECT_EQ(node.BackgroundPassCount(), 0);
    node.option.enabled.value = 1;
    EXPECT_EQ(node.Advance(0.04f, nullptr), 1);
    EXPECT_EQ(node.BackgroundPassCount(), 1);
}

TEST_F(TraceTest, BandsTakeTheTrailColourWithTheRoundedAlphaOfTheirPoints)
{
    ZQI_PtclSysNode_Trace& node = NewTrace();
    node.option.enabled.value = 1;
    node.trailColour.Assign(0x00FF0000u);
    Build();
    AddTrail(4, 6.0f, 0.5f);
    PtclDrawItem* item = Built();
    ASSERT_NE(item, nullptr);
    ASSERT_GT(item->triangleCount, 0);
    const auto* v = static_cast<const PtclQuadVertex*>(item->vertices.LockBytes(sizeof(PtclQuadVertex) * 3));
    ASSERT_NE(v, nullptr);
    // The centre line of the three older points, blue at alpha 128.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i].colour, 0x800000FFu) << i;
        EXPECT_FLOAT_EQ(v[i].x, 10.0f * float(i));
        EXPECT_FLOAT_EQ(v[i].u0, 0.5f);
    }
    item->vertices.Unlock();
}

TEST_F(TraceTest, TrailsOfOneOrTwoPointsGiveNoGeometry)
{
    for (int points : {0, 1, 2}) {
        SCOPED_TRACE(points);
        ZQI_PtclSysNode_Trace& node = NewTrace();
        node.option.enabled.value = 1;
        Build();
        AddTrail(points, 6.0f, 1.0f);
        PtclDrawItem* item = Built();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->triangleCount, 0);
    }
}

TEST_F(TraceTest, NewbornsGetTrailsWhileTheSwitchIsOn)
{
    ZQI_PtclSysNode_Trace& node = NewTrace();
    Build();
    DS_SafePtr<Particle> off(new Particle());
    node.physics->particles.push_back(off);
    node.InitNewborn(*off);
    EXPECT_TRUE(node.trails->records.empty());
    node.option.enabled.value = 1;
    DS_SafePtr<Particle> on(new Particle());
    node.physics->particles.push_back(on);
    node.InitNewborn(*on);
    ASSERT_EQ(node.trails->records.size(), 1u);
    EXPECT_EQ(node.trails->records[0].head.Get(), on.Get());
}

}  // namespace
