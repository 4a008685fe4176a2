// The line node: samples of its segments and graphs, the strip of one default segment per
// particle, the origin's shift, the grow and slide windows, exact values without jitter, no
// item without a segment, and item sizes beyond 16-bit indices within the item's cap.
#include "particles/trees/line_node.h"
#include "picture_fixture.h"

namespace {

using namespace picturetest;

// A line over a placed population under a builder's root.
class LineTest : public PictureTest {
protected:
    ZQI_PtclSysNode_Line& NewLine()
    {
        description = std::make_unique<ZQI_PtclSys_Builder>();
        line = new ZQI_PtclSysNode_Line();
        line->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        description->root->children.value.emplace_back(line);
        line->parent = description->root.Get();
        return *line;
    }

    // The x of the first and last sample the growth mode leaves for x scale s.
    std::pair<float, float> Extent(float s) const
    {
        const std::vector<LineStripSample> kept = line->ClipSamples(s);
        if (kept.empty()) return {NAN, NAN};
        return {kept.front().position.x, kept.back().position.x};
    }

    ZQI_PtclSysNode_Line* line = nullptr;
};

TEST_F(LineTest, OneDefaultSegmentGivesFiveVerticesAndFourTrianglesPerParticle)
{
    ZQI_PtclSysNode_Line& node = NewLine();
    Place(node, 10.0f, 20.0f);
    Place(node, 0.0f, 0.0f);
    Build();
    object->Update(0.04f);
    ASSERT_EQ(object->builtItems, 1);
    PtclDrawItem& item = object->items[0];
    EXPECT_EQ(item.triangleCount, 8);
    ASSERT_EQ(node.samples.size(), 2u);
    EXPECT_FLOAT_EQ(node.samples[0].width, 25.0f);
    EXPECT_FLOAT_EQ(node.samples[1].colour[3], 1.0f);
    const auto* v = item.vertices.Lock<PtclQuadVertex>(10);
    ASSERT_NE(v, nullptr);
    // Left and right of the start, the centre, left and right of the end.
    const float x[5] = {10, 10, 60, 110, 110}, y[5] = {32.5f, 7.5f, 20, 32.5f, 7.5f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, x[i]);
        EXPECT_FLOAT_EQ(v[i].y, y[i]);
        EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
    }
    item.vertices.Unlock();
}

TEST_F(LineTest, TheOriginPutsItsShareOfTheLengthBehindTheParticle)
{
    for (auto [percent, from, to] : {std::tuple{0u, 0.0f, 100.0f}, {50u, -50.0f, 50.0f}, {100u, -100.0f, 0.0f}}) {
        SCOPED_TRACE(percent);
        ZQI_PtclSysNode_Line& node = NewLine();
        node.origin.Set(percent, nullptr);
        Place(node, 0.0f, 0.0f);
        Build();
        object->Update(0.04f);
        const auto* v = object->items[0].vertices.Lock<PtclQuadVertex>(5);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v[0].x, from);
        EXPECT_FLOAT_EQ(v[3].x, to);
        object->items[0].vertices.Unlock();
    }
}

TEST_F(LineTest, GrowAndSlideShowTheirWindowsOfTheLine)
{
    struct Case {
        float s;
        float from, to;
    };
    // The line is 100 long: both modes show [0, 0], the first half, the whole, the second half
    // and [100, 100], slide by moving the line through [0, 100] rather than the window.
    const Case cases[] = {{0.0f, 0, 0}, {0.5f, 0, 50}, {1.0f, 0, 100}, {1.5f, 50, 100}, {2.0f, 100, 100}};
    for (int mode : {ZQI_PtclSysNode_Line::kGrow, ZQI_PtclSysNode_Line::kSlide}) {
        ZQI_PtclSysNode_Line& node = NewLine();
        node.growthMode.Assign(mode);
        node.RebuildSamples();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", x scale " << c.s);
            const auto [from, to] = Extent(c.s);
            EXPECT_FLOAT_EQ(from, c.from);
            EXPECT_FLOAT_EQ(to, c.to);
            EXPECT_EQ(node.ClipSamples(c.s).size(), 2u);
        }
    }
    // Grow at 1.5 cuts the start: the texture keeps its place on the line.
    ZQI_PtclSysNode_Line& node = NewLine();
    node.growthMode.Assign(int(ZQI_PtclSysNode_Line::kGrow));
    node.RebuildSamples();
    EXPECT_FLOAT_EQ(node.ClipSamples(1.5f).front().textureDistance, 50.0f);
    // Other modes clip to the line without a shift; stretch keeps every sample.
    node.growthMode.Assign(7);
    EXPECT_EQ(Extent(3.0f), std::make_pair(0.0f, 100.0f));
}

TEST(LineSamples, WithoutJitterSamplesAreExactlyGraphTimesValueAtEveryNode)
{
    ZQI_StraightWidehtLine segment;
    auto* widths = new ZQI_VGraph_Line();
    widths->SetNodes({{0.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}});
    segment.width.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(widths));
    auto* opacities = new ZQI_VGraph_Line();
    opacities->SetNodes({{0.0f, 1.0f}, {0.25f, 0.4f}, {1.0f, 1.0f}});
    segment.opacity.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(opacities));
    std::vector<LineStripSample> samples;
    float start = 10.0f;
    segment.AppendSamples(samples, start);
    EXPECT_FLOAT_EQ(start, 110.0f);
    struct Expected {
        float x, t, width, alpha;
    };
    // An opacity node at 0.25 comes before the width node at 0.5.
    const Expected expected[] = {{10, 0, 25, 1}, {35, 0.25f, 18.75f, 0.4f}, {60, 0.5f, 12.5f, 0.6f}, {110, 1, 25, 1}};
    ASSERT_EQ(samples.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(samples[i].position.x, expected[i].x);
        EXPECT_FLOAT_EQ(samples[i].textureDistance, expected[i].x);
        EXPECT_FLOAT_EQ(samples[i].t, expected[i].t);
        EXPECT_FLOAT_EQ(samples[i].width, expected[i].width);
        EXPECT_FLOAT_EQ(samples[i].colour[3], expected[i].alpha);
    }
    // Full jitter: factors anywhere in [0, 1].
    segment.width.pair.jitter.Set(100u, nullptr);
    samples.clear();
    start = 0.0f;
    segment.AppendSamples(samples, start);
    EXPECT_FLOAT_EQ(samples.front().width, 25.0f) << "the start takes no jitter";
    for (const LineStripSample& s : samples) EXPECT_LE(s.width, 25.0f);
}

TEST(LineSamples, ACutBetweenSamplesOfEqualXTakesTheFirst)
{
    LineStripSample a, b;
    a.position = D3DXVECTOR3(5.0f, 0.0f, 0.0f);
    a.width = 2.0f;
    b.position = D3DXVECTOR3(5.0f, 0.0f, 0.0f);
    b.width = 8.0f;
    EXPECT_FLOAT_EQ(LerpLineStripSample(a, b, 5.0f).width, 2.0f);
    b.position.x = 9.0f;
    EXPECT_FLOAT_EQ(LerpLineStripSample(a, b, 6.0f).width, 3.5f);
}

TEST_F(LineTest, ALineWithoutSegmentsTakesNoItemAdvancesNothingAndCountsNoSwitch)
{
    ZQI_PtclSysNode_Line& node = NewLine();
    node.glow.enabled.Assign(1);
    node.glow.mode.Assign(1);
    node.segments.ClearItems();
    Place(node, 0.0f, 0.0f);
    Build();
    EXPECT_EQ(node.Advance(0.04f, nullptr), 0);
    int index = 0;
    node.BuildDrawItems(*object, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(node.BackgroundPassCount(), 0);
    object->Update(0.04f);
    EXPECT_EQ(object->items.size(), 0u);
    EXPECT_EQ(object->LayerCount(), 0);
}

TEST_F(LineTest, ManyParticlesFillOneItemUpToItsCapWithWideIndices)
{
    ZQI_PtclSysNode_Line& node = NewLine();
    // Ten segments: 20 samples, 59 vertices and 76 triangles a particle; 4443 fit the cap.
    for (int i = 0; i < 9; ++i) node.segments.Push(new ZQI_StraightWidehtLine());
    for (int i = 0; i < 5000; ++i) Place(node, float(i % 64), float(i % 48));
    Build();
    object->Update(0.04f);
    PtclDrawItem& item = object->items[0];
    EXPECT_EQ(item.triangleCount, 4443 * 76);
    EXPECT_EQ(item.indices.format, D3DFMT_INDEX32);
    const auto* indices = static_cast<const std::uint32_t*>(item.indices.Lock());
    ASSERT_NE(indices, nullptr);
    // The last span's last triangle ends on the last vertex written.
    EXPECT_EQ(indices[3 * std::size_t(item.triangleCount) - 1], 4443u * 59u - 1u);
    item.indices.Unlock();
}

}  // namespace
