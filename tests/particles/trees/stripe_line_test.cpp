// Stripe strokes: the window a stroke shows by stretch and shape mode and the particle's x
// scale (a travelling dash whose length comes from the size block), an empty window giving an
// empty stroke, a point on the window's start kept as it is, widths and colours from the blocks,
// and strokes following the node's particles as they are born.
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/trees/stripe_line.h"
#include "picture_fixture.h"

namespace {

using namespace picturetest;

// Curve points at x = 0, 0.25, ..., 1.
ParticleList UnitCurve()
{
    ParticleList points;
    // Five points, i from 0 to 4, give x = 0, 0.25, 0.5, 0.75 and 1; the window cases below list
    // which of these x values a stroke keeps.
    for (int i = 0; i <= 4; ++i) points.emplace_back(new Particle(D3DXVECTOR3(0.25f * float(i), 0.0f, 0.0f)));
    return points;
}

// With an identity matrix the stroke keeps the curve's positions, so the expected x values below
// can be the curve's own.
StrokeTransform Identity()
{
    StrokeTransform t;
    D3DXMatrixIdentity(&t.matrix);
    return t;
}

TEST(StripeStrokes, TheWindowFollowsStretchShapeModeAndXScale)
{
    // The stretch and shape modes are assigned to the node, sx is the x scale passed to
    // BuildStroke, size goes into the size block, and xs lists the x of every expected stroke
    // point in order.
    struct Case {
        const char* what;
        int stretch, shape;
        float sx;
        unsigned size;
        std::vector<float> xs;
    };
    // With stretch 1 and shape 0 the window is one curve long and ends at sx: at 0.5 it covers
    // [-0.5, 0.5], which keeps 0, 0.25 and 0.5. With shape 1, or the unknown mode 7, its length is
    // size / 100: size 20 and sx 0.6 give [0.4, 0.6], so 0.4 is interpolated and 0.5 and 0.6
    // follow. Stretch 0 keeps the whole curve whatever sx and shape are.
    const Case cases[] = {
        {"stretched: the whole curve", 0, 0, 0.5f, 1, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"window at 0.5: the first half", 1, 0, 0.5f, 1, {0, 0.25f, 0.5f}},
        {"window at 1: the whole", 1, 0, 1.0f, 1, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"window at 1.5: the second half, its start not interpolated", 1, 0, 1.5f, 1, {0.5f, 0.75f, 1}},
        {"window at 2: nothing", 1, 0, 2.0f, 1, {}},
        {"a dash of 0.2 ending at 0.6", 1, 1, 0.6f, 20, {0.4f, 0.5f, 0.6f}},
        {"a dash of size 0: nothing", 1, 2, 0.6f, 0, {}},
        {"a dash beyond the curve: nothing", 1, 1, 1.5f, 20, {}},
        {"stretched with a shape mode: the whole curve", 0, 1, 0.6f, 20, {0, 0.25f, 0.5f, 0.75f, 1}},
        {"an unknown shape mode sizes the dash too", 1, 7, 0.3f, 20, {0.1f, 0.25f, 0.3f}},
    };
    // Each case builds a fresh node, so no mode or size carries over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_PtclSysNode_FractalLine node;
        node.stretchMode.Assign(c.stretch);
        node.shapeMode.Assign(c.shape);
        // The size block's value, read by the dash cases as size / 100 of the curve's length.
        node.curves->lineAttribute1.pair.value.Set(c.size, nullptr);
        StrokeRecord record;
        const float colour[4] = {1, 1, 1, 1};
        // The last argument is the y scale, which the width test below sets to 3.
        node.BuildStroke(record, UnitCurve(), Identity(), colour, c.sx, 1.0f);
        // Checking the count first keeps the index loop within the record's points.
        ASSERT_EQ(record.points.size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) EXPECT_NEAR(record.points[i].position.x, c.xs[i], 1e-6f) << i;
        // An offsetter is expected even for an empty stroke, holding as many points as the stroke.
        ASSERT_NE(record.offsetter.Get(), nullptr);
        EXPECT_EQ(record.offsetter->Points().size(), c.xs.size());
    }
}

TEST(StripeStrokes, PointsTakeTheBlocksAtTheirPlaceInTheWindowAndTheYScale)
{
    ZQI_PtclSysNode_FractalLine node;
    node.stretchMode.Assign(1);
    // A linear width graph from 0 at t = 0 to 1 at t = 1, scaled by the width block's value of 10.
    auto* widths = new ZQI_VGraph_Line();
    widths->SetNodes({{0.0f, 0.0f}, {1.0f, 1.0f}});
    node.curves->lineAttribute0.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(widths));
    node.curves->lineAttribute0.pair.value.Set(10u, nullptr);
    // The expected alpha is the colour's own 0.5, so this opacity setting leaves the colour as it
    // is.
    node.curves->opacity.pair.value.Set(1u, nullptr);
    StrokeRecord record;
    const float colour[4] = {0.2f, 0.4f, 0.6f, 0.5f};
    // The window [0, 0.5]: t runs twice as fast as x.
    node.BuildStroke(record, UnitCurve(), Identity(), colour, 0.5f, 3.0f);
    ASSERT_EQ(record.points.size(), 3u);
    // Points at x 0, 0.25 and 0.5 sit at t 0, 0.5 and 1 in the window, so the graph gives 0, 0.5
    // and 1; times 10 and the y scale of 3 that is 0, 15 and 30.
    const float widthsAt[3] = {0.0f, 15.0f, 30.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(record.points[i].width, widthsAt[i]) << i;
        EXPECT_FLOAT_EQ(record.points[i].colour[3], 0.5f);
        EXPECT_FLOAT_EQ(record.points[i].colour[1], 0.4f);
    }
}

TEST(StripeStrokes, OnlyModesOneAndTwoOverAMappedShapeWithEveryAncestorBendTheStroke)
{
    // placed is the mode StrokeTransform::Init is expected to choose, with 0 meaning the stroke is
    // not bent.
    struct Case {
        const char* what;
        int shapeMode;
        bool mappedShape;
        bool withTopAncestor;
        int placed;
    };
    // A nonzero mode needs all three conditions: shape mode 1 or 2, a Rect rather than a Freeform
    // in the parent's population, and a particle above the owner.
    const Case cases[] = {
        {"mode 1 along u", 1, true, true, 1},
        {"mode 2 along v", 2, true, true, 2},
        {"mode 0", 0, true, true, 0},
        {"an unknown mode", 7, true, true, 0},
        {"a negative mode", -1, true, true, 0},
        {"a shape without a mapping", 1, false, true, 0},
        {"no particle three steps up", 2, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_PtclSysNode_Emitter emitter;
        auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
        if (c.mappedShape) group->shape.SetObject(new ZQI_VGeom2D_Rect());
        else group->shape.SetObject(new ZQI_VGeom2D_Freeform());
        emitter.physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(group);
        ZQI_PtclSysNode_FractalLine node;
        // The node hangs under the emitter, whose population carries the shape the cases switch
        // between.
        node.parent = &emitter;
        node.shapeMode.Assign(c.shapeMode);
        // curve -> node particle -> owner (its shape place) -> the particle above.
        DS_SafePtr<Particle> above(new Particle(D3DXVECTOR3(100.0f, 0.0f, 0.0f)));
        DS_SafePtr<Particle> owner(new Particle());
        if (c.withTopAncestor) owner->parent = above;
        // The owner's UV gives the expected u and v; the third component is not checked.
        owner->vectors[kVectorShapeUV] = D3DXVECTOR3(0.25f, 0.75f, 0.5f);
        DS_SafePtr<Particle> nodeParticle(new Particle());
        nodeParticle->parent = owner;
        Particle curve;
        curve.parent = nodeParticle;
        const StrokeTransform t = StrokeTransform::Init(node, curve);
        EXPECT_EQ(t.mode, c.placed);
        if (c.placed != 0) {
            EXPECT_FLOAT_EQ(t.u, 0.25f);
            EXPECT_FLOAT_EQ(t.v, 0.75f);
            // In a D3DX matrix _41 is the x translation, so 100 is the x position of the particle
            // above.
            EXPECT_FLOAT_EQ(t.matrix._41, 100.0f) << "placed in the frame of the particle above";
        }
    }
}

TEST_F(PictureTest, EveryNewbornGetsACurveAndTheStrokesFollowTheirOwners)
{
    description = std::make_unique<ZQI_PtclSys_Builder>();
    auto* stripe = new ZQI_PtclSysNode_RandomLine();
    auto* spots = new ZQI_PtclSysPhys_FixedSpots();
    // Three columns in one row give three fixed spots, hence three particles, three curve records
    // and three strokes.
    spots->columns.Assign(3u);
    spots->rows.Assign(1u);
    auto* square = new ZQI_VGeom2D_Rect();
    square->width.Assign(30u);
    square->height.Assign(30u);
    spots->shape.SetObject(square);
    stripe->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(spots);
    // A size of 40 and a width of 6, so the strokes are expected to have points and the item to
    // have triangles.
    stripe->curves->lineAttribute1.pair.value.Set(40u, nullptr);
    stripe->curves->lineAttribute0.pair.value.Set(6u, nullptr);
    description->root->children.value.emplace_back(stripe);
    // Both links are set, the child list and the parent pointer, as the tree needs them to walk
    // either way.
    stripe->parent = description->root.Get();
    Build();
    object->Update(0.0f);
    object->Update(0.04f);
    ASSERT_EQ(stripe->physics->particles.size(), 3u);
    ASSERT_EQ(stripe->curves->records.size(), 3u);
    ASSERT_EQ(stripe->strokes.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Records come in birth order: each record's head is a child of the particle at the same
        // index.
        EXPECT_EQ(stripe->curves->records[i].head->Parent(), stripe->physics->particles[i].Get());
        EXPECT_FALSE(stripe->strokes[i].points.empty());
    }
    EXPECT_GT(object->items.at(0).triangleCount, 0);
    // A restart lets the old curves go with their particles.
    stripe->Reset();
    EXPECT_TRUE(stripe->curves->records.empty());
}

}  // namespace
