/*
 * Tests the curve shapes (polyline, line segment, loop, cubic spline and B-spline), first through
 * their stored byte form and then through evaluation along the curve. Byte records are put
 * together from shared helpers: a class head, any intermediate levels, the point count and
 * records, then the curve level and the base level. A read must use every byte and save back the
 * same bytes. Shapes for evaluation are built by appending nodes and rebuilding the curve once;
 * points, centres, tangents and normals are then taken by arc length, and conversion, default
 * construction, bounds and cloning are checked for how nodes, handles and the offset outline carry
 * over.
 */
#include "geometry/shapes/curve_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "geometry/shapes/shape_test_util.h"

namespace {

// One node's stored record: a 32-bit 1, then the position, out-handle and in-handle as vectors
// with z 0; the handles default to zero.
Bytes PointRecord(float x, float y, float ox = 0, float oy = 0, float ix = 0, float iy = 0)
{
    return Cat({Le32(1), Vec3Bytes(x, y, 0), Vec3Bytes(ox, oy, 0), Vec3Bytes(ix, iy, 0)});
}

// The curve level written by hand, with a 2 after its name, followed by the base level.
Bytes CurveLevel() { return Cat({WStr("ZQI_VGeom2D_Curve"), Le32(2), Header("ZQI_VGeom2D")}); }

// Three nodes whose path runs 10 along x, then 30 along y.
Bytes ThreePoints()
{
    return Cat({Le32(3), PointRecord(0, 0), PointRecord(10, 0), PointRecord(10, 30)});
}

// When the cast succeeds, ownership moves into the typed pointer; when it fails, the by-value
// argument still owns the shape and deletes it as the call returns, and an empty pointer comes
// back.
template <class T>
std::unique_ptr<T> As(std::unique_ptr<ZQI_VGeom2D> shape)
{
    auto* typed = dynamic_cast<T*>(shape.get());
    if (typed) shape.release();
    return std::unique_ptr<T>(typed);
}

template <class T>
std::unique_ptr<T> Made(std::initializer_list<D3DXVECTOR3> nodes)
{
    auto shape = std::make_unique<T>();
    for (const D3DXVECTOR3& p : nodes) {
        DX_SmartPnt point(p);
        shape->AppendNode(&point);
    }
    // Rebuilt once after all nodes are in, so the curve's samples exist before any evaluation in
    // the tests.
    shape->Curve().Rebuild();
    return shape;
}

}  // namespace

TEST(CurveShapeStoredForm, EveryClassReadsAndWritesItsLevels)
{
    struct Case {
        const char* name;
        // Only the line segment carries a level here, its polyline level.
        Bytes levels;  // between the class level's head and the points
        int nodes;
    } cases[] = {
        {"ZQI_VGeom2D_Polyline", {}, 3},
        {"ZQI_VGeom2D_LineSegment", Header("ZQI_VGeom2D_Polyline"), 3},
        {"ZQI_VGeom2D_Loop", {}, 3},
        {"ZQI_VGeom2D_CubicSpline", {}, 3},
        {"ZQI_VGeom2D_BSpline", {}, 3},
    };
    for (const auto& c : cases) {
        // Class head, levels, points, then the curve and base levels, in that order.
        const Bytes bytes = Cat({Header(c.name), c.levels, ThreePoints(), CurveLevel()});
        // Seeded with 99 so the check shows that the read writes the count of unread bytes, here
        // 0.
        std::size_t left = 99;
        auto shape = As<ZQI_VGeom2D_NodeDefined>(ReadByName<ZQI_VGeom2D>(bytes, &left));
        ASSERT_TRUE(shape) << c.name;
        EXPECT_EQ(left, 0u) << c.name;
        EXPECT_STREQ(shape->TypeNameA(), c.name);
        EXPECT_EQ(shape->Curve().PointCount(), c.nodes) << c.name;
        ASSERT_NE(shape->NodeAt(2), nullptr);
        EXPECT_TRUE(shape->NodeAt(2)->value == D3DXVECTOR3(10, 30, 0)) << c.name;
        // The third node is the last, and index 3 gives null rather than failing.
        EXPECT_EQ(shape->NodeAt(3), nullptr);
        // Saving must reproduce the read bytes exactly.
        EXPECT_EQ(SaveToBytes(*shape), bytes) << c.name;
    }
}

TEST(CurveShapeStoredForm, VersionOneCurveLevelCarriesOneMoreValue)
{
    // A curve level made with Header and followed by an extra 77 still reads to the last byte.
    const Bytes bytes = Cat({Header("ZQI_VGeom2D_Polyline"), ThreePoints(), Header("ZQI_VGeom2D_Curve"), Le32(77), Header("ZQI_VGeom2D")});
    std::size_t left = 99;
    auto shape = ReadByName<ZQI_VGeom2D>(bytes, &left);
    ASSERT_TRUE(shape);
    EXPECT_EQ(left, 0u);
    // A point count of 0x08000000, that is 134,217,728, with a single record behind it makes the
    // read throw DS_Error.
    const Bytes hostile = Cat({Header("ZQI_VGeom2D_Loop"), Le32(0x08000000u), PointRecord(0, 0)});
    EXPECT_THROW(ReadByName<ZQI_VGeom2D>(hostile), DS_Error);
}

TEST(CurveShapes, PointsRunAlongTheCurveByArcLength)
{
    RegisterGeometryReaders();
    auto line = Made<ZQI_VGeom2D_Polyline>({{0, 0, 0}, {10, 0, 0}, {10, 30, 0}});
    // 10 along x plus 30 along y.
    ASSERT_NEAR(line->Length(), 40.0f, 1e-3f);
    struct Case {
        float u;
        D3DXVECTOR3 point;
    } cases[] = {{0, {0, 0, 0}}, {1, {10, 30, 0}}, {0.125f, {5, 0, 0}}, {0.5f, {10, 10, 0}}};
    for (const auto& c : cases) {
        D3DXVECTOR3 p;
        // v, here 0.7, has no effect on a curve point.
        ASSERT_TRUE(line->PointAtUV(c.u, 0.7f, &p, nullptr));
        ExpectVec3Near(p, c.point, 1e-3f, "polyline point");
    }
    D3DXVECTOR3 centre;
    line->Centre(&centre);
    ExpectVec3Near(centre, D3DXVECTOR3(10, 10, 0), 1e-3f, "half the arc length, not the middle node");
    EXPECT_FALSE(line->IsClosed());
    EXPECT_TRUE(Made<ZQI_VGeom2D_Loop>({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}})->IsClosed());
}

TEST(CurveShapes, NormalFromTheOutlineOrTheNodes)
{
    RegisterGeometryReaders();
    auto line = Made<ZQI_VGeom2D_Polyline>({{0, 0, 0}, {100, 0, 0}});
    D3DXVECTOR3 n(9, 9, 9);
    EXPECT_EQ(line->NormalAt(&n, D3DXVECTOR3(50, 20, 0)), &n);
    // For a line running along +x the normal is (0, -1, 0), and NormalAt returns the pointer it
    // was given.
    ExpectVec3Near(n, D3DXVECTOR3(0, -1, 0), 1e-5f);

    auto bspline = Made<ZQI_VGeom2D_BSpline>({{0, 0, 0}, {0, 100, 0}});
    EXPECT_EQ(bspline->NormalAt(&n, D3DXVECTOR3(20, 50, 0)), &n);
    // For a B-spline running along +y the normal is (1, 0, 0), the same quarter turn of the
    // direction as for the polyline.
    ExpectVec3Near(n, D3DXVECTOR3(1, 0, 0), 1e-4f);

    ZQI_VGeom2D_Polyline empty;
    n = D3DXVECTOR3(9, 9, 9);
    EXPECT_EQ(empty.NormalAt(&n, D3DXVECTOR3(1, 2, 0)), &n);
    // With no nodes the normal falls back to (1, 0, 0).
    ExpectVec3Near(n, D3DXVECTOR3(1, 0, 0), 0.0f);
}

TEST(CurveShapes, TangentAlongEveryClass)
{
    RegisterGeometryReaders();
    auto polyline = Made<ZQI_VGeom2D_Polyline>({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    auto bspline = Made<ZQI_VGeom2D_BSpline>({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});
    auto loop = Made<ZQI_VGeom2D_Loop>({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}});  // 341.4 round
    auto cubic = Made<ZQI_VGeom2D_CubicSpline>({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
    ZQI_VGeom2D_LineSegment segment;
    segment.MakeDefault(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 100, 0));
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        ZQI_VGeom2D_Curve* shape;
        float u;
        D3DXVECTOR3 tangent;
    } cases[] = {
        {"polyline first", polyline.get(), 0.25f, {1, 0, 0}},   {"polyline second", polyline.get(), 0.75f, {0, 1, 0}},
        {"bspline first", bspline.get(), 0.25f, {1, 0, 0}},     {"bspline second", bspline.get(), 0.75f, {0, 1, 0}},
        {"loop first", loop.get(), 0.25f, {1, 0, 0}},           {"loop second", loop.get(), 0.5f, {0, 1, 0}},
        {"loop closing", loop.get(), 0.9f, {-h, -h, 0}},        {"segment", &segment, 0.5f, {0, 1, 0}},
        {"cubic", cubic.get(), 0.6f, {1, 0, 0}},
    };
    // The polyline and B-spline paths are 200 long, so 0.25 is 50 along the first leg and 0.75 is
    // 150, on the second. The loop's 341.4 puts 0.5 at 170.7 on its second side and 0.9 at 307 on
    // the closing diagonal back to the start, whose direction is (-h, -h).
    for (const Case& c : cases) {
        D3DXVECTOR3 t(9, 9, 9), n(9, 9, 9);
        // The point argument is the origin in every case, so the tangent comes from u.
        ASSERT_TRUE(c.shape->TangentAt(D3DXVECTOR3(0, 0, 0), ShapeUV(c.u, 0.5f), &t)) << c.what;
        // The B-spline's outline joins its straight runs by chords, a few 1e-4 off.
        ExpectVec3Near(t, c.tangent, 1e-3f, c.what);
        ASSERT_TRUE(c.shape->NormalFromTangent(D3DXVECTOR3(0, 0, 0), ShapeUV(c.u, 0.5f), &t, &n)) << c.what;
        // The normal that NormalFromTangent writes is the tangent it also writes, turned as (-t.y,
        // t.x).
        ExpectVec3Near(n, D3DXVECTOR3(-t.y, t.x, 0), 0.0f, c.what);
    }
    ZQI_VGeom2D_Polyline empty;
    D3DXVECTOR3 t;
    EXPECT_FALSE(empty.TangentAt(D3DXVECTOR3(0, 0, 0), ShapeUV(0.5f, 0.5f), &t));
    // An empty curve and a u below 0 both return false.
    EXPECT_FALSE(polyline->TangentAt(D3DXVECTOR3(0, 0, 0), ShapeUV(-0.5f, 0.5f), &t));
}

TEST(CurveShapes, AppendNodeKeepsTheHandles)
{
    RegisterGeometryReaders();
    ZQI_VGeom2D_BSpline source;
    source.MakeDefault(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 20, 0));  // handles 0.3 of the chord
    for (const char* name : {"ZQI_VGeom2D_Polyline", "ZQI_VGeom2D_Loop", "ZQI_VGeom2D_CubicSpline", "ZQI_VGeom2D_BSpline"}) {
        DS_SafePtr<ZQI_VGeom2D_Curve> out;
        // Converting into each curve class, B-spline included, keeps every node as a DX_BSplinePnt
        // with the same position and both handles.
        source.ConvertTo(&out, name);
        auto* converted = dynamic_cast<ZQI_VGeom2D_NodeDefined*>(out.Get());
        ASSERT_TRUE(converted) << name;
        ASSERT_EQ(converted->Curve().PointCount(), 2) << name;
        for (uint32_t i = 0; i < 2; ++i) {
            auto* node = dynamic_cast<DX_BSplinePnt*>(converted->NodeAt(i));
            ASSERT_TRUE(node) << name;
            const DX_BSplinePnt& original = *source.curve.points.value[i];
            EXPECT_TRUE(node->value == original.value) << name << " node " << i;
            EXPECT_TRUE(node->outHandle.value == original.outHandle.value) << name << " node " << i;
            EXPECT_TRUE(node->inHandle.value == original.inHandle.value) << name << " node " << i;
        }
    }
    // The source keeps its own out-handle: 0.3 of the chord (10, 20, 0) is (3, 6, 0).
    EXPECT_TRUE(source.curve.points.value[0]->outHandle.value == D3DXVECTOR3(3, 6, 0));
}

TEST(CurveShapes, PolylineBoundsCoverEveryNode)
{
    auto line = Made<ZQI_VGeom2D_Polyline>({{0, 0, 3}, {10, -5, 0}, {4, 8, 0}});
    D3DXVECTOR3 lo, hi;
    ASSERT_TRUE(line->GetBounds(&lo, &hi));
    // x and y span every node, while both corners take z 3, the first node's z, rather than the
    // smallest and largest z.
    ExpectVec3Near(lo, D3DXVECTOR3(0, -5, 3), 0.0f);
    ExpectVec3Near(hi, D3DXVECTOR3(10, 8, 3), 0.0f);
    ZQI_VGeom2D_Polyline empty;
    // Without nodes no bounds are given; a B-spline that was made but never filled gives none
    // either.
    EXPECT_FALSE(empty.GetBounds(&lo, &hi));
    ZQI_VGeom2D_BSpline spline;
    EXPECT_FALSE(spline.GetBounds(&lo, &hi));
}

TEST(CurveShapes, MakeDefaultPerClass)
{
    const D3DXVECTOR3 a(1, 2, 5), b(11, 22, 7);
    ZQI_VGeom2D_Polyline line;
    ASSERT_TRUE(line.MakeDefault(a, b));
    ASSERT_EQ(line.Curve().PointCount(), 2);
    // MakeDefault drops z, so b (11, 22, 7) becomes (11, 22, 0).
    EXPECT_TRUE(line.NodeAt(1)->value == D3DXVECTOR3(11, 22, 0));

    ZQI_VGeom2D_Loop loop;
    ASSERT_TRUE(loop.MakeDefault(a, b));
    // The loop's four corners run from (a.x, b.y) to (b.x, b.y), then (b.x, a.y), then (a.x, a.y),
    // all with z 0.
    const D3DXVECTOR3 corners[] = {{1, 22, 0}, {11, 22, 0}, {11, 2, 0}, {1, 2, 0}};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(loop.NodeAt(i)->value == corners[i]) << i;

    ZQI_VGeom2D_BSpline spline;
    ASSERT_TRUE(spline.MakeDefault(a, b));
    ASSERT_EQ(spline.curve.points.value.size(), 2u);
    // The handles are 0.3 of the full chord b - a = (10, 20, 2), z included: out-handle (3, 6,
    // 0.6) on the first node and its negation as in-handle on the second.
    ExpectVec3Near(spline.curve.points.value[0]->outHandle.value, D3DXVECTOR3(3, 6, 0.6f), 1e-5f);
    ExpectVec3Near(spline.curve.points.value[1]->inHandle.value, D3DXVECTOR3(-3, -6, -0.6f), 1e-5f);

    ZQI_VGeom2D_CubicSpline cubic;
    // The cubic spline has no default and is left without points.
    EXPECT_FALSE(cubic.MakeDefault(a, b));
    EXPECT_EQ(cubic.Curve().PointCount(), 0);
}

TEST(CurveShapes, ConvertToCopiesNodesIntoCurveClassesOnly)
{
    RegisterGeometryReaders();
    auto line = Made<ZQI_VGeom2D_Polyline>({{0, 0, 0}, {10, 0, 0}, {10, 30, 0}});
    struct Case {
        const char* name;
        bool made;
        int nodes;
    } cases[] = {
        {"ZQI_VGeom2D_Loop", true, 3},        {"ZQI_VGeom2D_BSpline", true, 3}, {"ZQI_VGeom2D_LineSegment", true, 0},
        {"ZQI_VGeom2D_Rect", false, 0},        {"ZQI_VGeom2D_Nothing", false, 0},
    };
    // Loop and B-spline receive all three nodes, the line segment is made but given no nodes, and
    // a class that is not a curve or an unknown name leaves out empty.
    for (const auto& c : cases) {
        DS_SafePtr<ZQI_VGeom2D_Curve> out;
        line->ConvertTo(&out, c.name);
        ASSERT_EQ(static_cast<bool>(out), c.made) << c.name;
        if (!out) continue;
        EXPECT_EQ(out->Curve().PointCount(), c.nodes) << c.name;
        // Conversion copies nodes only, and the new curve's sample table is empty.
        EXPECT_EQ(out->Curve().samples.size(), 0u) << "not rebuilt: " << c.name;
    }
}

TEST(CurveShapes, CloneHasItsOwnCurveOverSharedNodes)
{
    RegisterGeometryReaders();
    auto line = Made<ZQI_VGeom2D_Polyline>({{0, 0, 0}, {10, 0, 0}, {10, 30, 0}});
    std::unique_ptr<ZQI_VGeom2D> copy = line->Clone();
    auto& cloned = dynamic_cast<ZQI_VGeom2D_Polyline&>(*copy);
    // The clone gets a curve object of its own, while NodeAt returns the same node objects as the
    // original.
    EXPECT_NE(&cloned.Curve(), &line->Curve());
    EXPECT_EQ(cloned.NodeAt(1), line->NodeAt(1));  // the control points are shared
    D3DXVECTOR3 p;
    // The clone evaluates with no Rebuild of its own: halfway along 40 is (10, 10).
    ASSERT_TRUE(cloned.PointAtUV(0.5f, 0, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(10, 10, 0), 1e-3f, "clone point");

    // A node appended to the clone leaves the original's list alone.
    DX_SmartPnt extra(D3DXVECTOR3(0, 30, 0));
    cloned.AppendNode(&extra);
    EXPECT_EQ(cloned.Curve().PointCount(), 4);
    EXPECT_EQ(line->Curve().PointCount(), 3);
    ASSERT_TRUE(line->PointAtUV(1, 0, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(10, 30, 0), 1e-3f, "original end");
}

TEST(CurveShapes, CloneSharesTheOffsetOutline)
{
    // A band laid on the original's outline (as a stripe does) reaches the clone too.
    RegisterGeometryReaders();
    std::unique_ptr<ZQI_VGeom2D_Curve> shapes[] = {Made<ZQI_VGeom2D_Polyline>({{0, 0, 0}, {100, 0, 0}}),
                                                   Made<ZQI_VGeom2D_BSpline>({{0, 0, 0}, {100, 0, 0}}),
                                                   Made<ZQI_VGeom2D_Loop>({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}})};
    for (const auto& original : shapes) {
        std::unique_ptr<ZQI_VGeom2D> copy = original->Clone();
        auto& cloned = dynamic_cast<ZQI_VGeom2D_Curve&>(*copy);
        // Each shape has an offset maker, and its clone holds the very same one.
        ASSERT_NE(original->Curve().GetOffsetMaker(), nullptr);
        EXPECT_EQ(cloned.Curve().GetOffsetMaker(), original->Curve().GetOffsetMaker()) << original->TypeNameA();
        // The band is built at 20 on the original's maker only; the clone's PointAtDistance with
        // 50 and 15 then succeeds through the shared maker.
        original->Curve().GetOffsetMaker()->Build(20.0f);
        D3DXVECTOR3 p, second;
        EXPECT_TRUE(cloned.PointAtDistance(50.0f, 15.0f, &p, &second)) << original->TypeNameA();
    }
}
