/*
 * Tests the stripe, a band of some width laid along a node-defined curve shape. The tests cover
 * its two stored versions, how from and to remap u along the curve while v crosses the band, and
 * its side normals and directions. They also cover cloning and its behaviour over several curve
 * classes and degenerate inputs. Stripes come either from bytes through ReadByName or from
 * StripeOver, which creates the curve by class name, appends the nodes and rebuilds the curve
 * before building the outline. After changing the width graph, the tests call BuildOutline again
 * before asking for points.
 */
#include "geometry/shapes/stripe.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "geometry/shapes/shape_test_util.h"

namespace {

Bytes PointRecord(float x, float y)
{
    // A point record is a leading 1, the position vector and two zero vectors.
    return Cat({Le32(1), Vec3Bytes(x, y, 0), Vec3Bytes(0, 0, 0), Vec3Bytes(0, 0, 0)});
}

Bytes StraightPolyline()
{
    // A polyline running straight from (0,0) to (100,0), followed by its Curve level and the base
    // header.
    return Cat({Header("ZQI_VGeom2D_Polyline"), Le32(2), PointRecord(0, 0), PointRecord(100, 0), WStr("ZQI_VGeom2D_Curve"), Le32(2),
                Header("ZQI_VGeom2D")});
}

// The constant width graph level, followed by its base header.
Bytes ConstGraph() { return Cat({Header("ZQI_VGraph_Const"), Header("ZQI_VGraph")}); }

// A stripe of the given width over a fresh curve shape of the class through the nodes.
std::unique_ptr<ZQI_VGeom2D_Stripe> StripeOver(const char* curveClass, std::initializer_list<D3DXVECTOR3> nodes, uint32_t width)
{
    RegisterGeometryReaders();
    auto stripe = std::make_unique<ZQI_VGeom2D_Stripe>();
    std::unique_ptr<ZQI_VGeom2D> shape = CreateVGeom2DByName(curveClass);
    // A class that is not node-defined gives null, which the callers' ASSERT_TRUE reports.
    auto* curve = dynamic_cast<ZQI_VGeom2D_NodeDefined*>(shape.get());
    if (!curve) return nullptr;
    shape.release();
    stripe->curveShape.SetObject(curve);
    for (const D3DXVECTOR3& p : nodes) {
        DX_SmartPnt point(p);
        curve->AppendNode(&point);
    }
    // The curve is rebuilt once all nodes are in and before BuildOutline, which works from the
    // rebuilt curve.
    curve->Curve().Rebuild();
    stripe->width.pair.value.Set(width, nullptr);
    stripe->BuildOutline();
    return stripe;
}

// A stripe 40 wide along the straight polyline.
std::unique_ptr<ZQI_VGeom2D_Stripe> Stripe(uint32_t version, const Bytes& tail)
{
    // The layout is name, version, curve shape, width graph, width 40, a 0, the version's tail,
    // and the base.
    const Bytes bytes = Cat({WStr("ZQI_VGeom2D_Stripe"), Le32(version), StraightPolyline(), ConstGraph(), Le32(40), Le32(0), tail,
                             Header("ZQI_VGeom2D")});
    std::size_t left = 99;
    auto shape = ReadByName<ZQI_VGeom2D>(bytes, &left);
    EXPECT_EQ(left, 0u);
    auto* stripe = dynamic_cast<ZQI_VGeom2D_Stripe*>(shape.get());
    if (stripe) shape.release();
    // Only version 2 is compared byte for byte; a version-1 image has no from and to bytes to
    // reproduce.
    if (stripe && version == 2) {
        EXPECT_EQ(SaveToBytes(*stripe), bytes);
    }
    return std::unique_ptr<ZQI_VGeom2D_Stripe>(stripe);
}

}  // namespace

TEST(StripeStoredForm, VersionsAndTheCurveShape)
{
    auto v2 = Stripe(2, Cat({Le32(50), Le32(100)}));
    ASSERT_TRUE(v2);
    // Stored percentages become fractions: 50 gives 0.5 and 100 gives 1.0.
    EXPECT_FLOAT_EQ(v2->from.result, 0.5f);
    EXPECT_FLOAT_EQ(v2->to.result, 1.0f);
    EXPECT_FLOAT_EQ(v2->WidthFactor(), 40.0f);
    ASSERT_TRUE(v2->curveShape.value);
    // LengthAlongU(0) is the full length of the straight curve, 100.
    EXPECT_NEAR(v2->LengthAlongU(0), 100.0f, 1e-3f);

    auto v1 = Stripe(1, {});
    ASSERT_TRUE(v1);
    // Without stored from and to, a version-1 stripe keeps 0 and 100.
    EXPECT_EQ(v1->from.value, 0u);
    EXPECT_EQ(v1->to.value, 100u);
}

TEST(StripeStoredForm, AShapeThatIsNoCurveIsDropped)
{
    const Bytes rect = Cat({Header("ZQI_VGeom2D_Rect"), Le32(10), Le32(10), Header("ZQI_VGeom2D_Figure"), Vec3Bytes(0, 0, 0),
                            Header("ZQI_VGeom2D")});
    // A rectangle stands where the curve shape belongs; its bytes must still be read completely.
    const Bytes bytes = Cat({WStr("ZQI_VGeom2D_Stripe"), Le32(2), rect, ConstGraph(), Le32(40), Le32(0), Le32(0), Le32(100),
                             Header("ZQI_VGeom2D")});
    std::size_t left = 99;
    auto shape = ReadByName<ZQI_VGeom2D>(bytes, &left);
    EXPECT_EQ(left, 0u);
    auto& stripe = dynamic_cast<ZQI_VGeom2D_Stripe&>(*shape);
    ASSERT_TRUE(stripe.curveShape.value);
    // The rectangle is replaced by a polyline, so curveShape is never left non-curve.
    EXPECT_STREQ(stripe.curveShape.value->TypeNameA(), "ZQI_VGeom2D_Polyline");
}

TEST(Stripe, FromAndToRemapTheCallersU)
{
    auto stripe = Stripe(2, Cat({Le32(50), Le32(100)}));
    ASSERT_TRUE(stripe);
    // PointAt rewrites uv in place: u 0 with from 0.5 and to 1 becomes 0.5, halfway along the
    // 100-long line, so x is 50.
    ShapeUV uv(0, 0.5f);
    D3DXVECTOR3 p;
    ASSERT_TRUE(stripe->PointAt(uv, &p, nullptr));
    EXPECT_FLOAT_EQ(uv.x, 0.5f);
    ExpectVec3Near(p, D3DXVECTOR3(50, 0, 0), 1e-3f, "half the curve");
    // PointAtUV takes u as given, so u 0 stays at the start of the line.
    ASSERT_TRUE(stripe->PointAtUV(0, 0.5f, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(0, 0, 0), 1e-3f, "no remapping");
}

TEST(Stripe, BandSidesAndWidth)
{
    auto stripe = Stripe(2, Cat({Le32(0), Le32(100)}));
    ASSERT_TRUE(stripe);
    // LengthAlongV gives the band's width, 40, whatever v is.
    EXPECT_FLOAT_EQ(stripe->LengthAlongV(0.3f), 40.0f);
    D3DXVECTOR3 low, high;
    stripe->PointAtUV(0.5f, 0, &low, nullptr);
    stripe->PointAtUV(0.5f, 1, &high, nullptr);
    // At u 0.5 (x 50), v 0 and v 1 lie on opposite edges, 40 apart across the line.
    EXPECT_NEAR(std::fabs(high.y - low.y), 40.0f, 1e-2f);
    EXPECT_NEAR(low.x, 50.0f, 1e-2f);

    D3DXVECTOR3 n;
    // NormalAt returns its out pointer and turns the normal toward the side on which the point
    // lies.
    EXPECT_EQ(stripe->NormalAt(&n, D3DXVECTOR3(50, 10, 0)), &n);
    ExpectVec3Near(n, D3DXVECTOR3(0, 1, 0), 1e-5f, "the side of the point");
    stripe->NormalAt(&n, D3DXVECTOR3(50, -10, 0));
    ExpectVec3Near(n, D3DXVECTOR3(0, -1, 0), 1e-5f, "the other side");
}

TEST(Stripe, ZeroWidthStaysOnTheCentreLine)
{
    RegisterGeometryReaders();
    // A default stripe already carries a node-defined curve and has width 0.
    ZQI_VGeom2D_Stripe stripe;
    DX_SmartPnt a(D3DXVECTOR3(0, 0, 0)), b(D3DXVECTOR3(100, 0, 0));
    auto& curve = dynamic_cast<ZQI_VGeom2D_NodeDefined&>(*stripe.curveShape.value);
    curve.AppendNode(&a);
    curve.AppendNode(&b);
    curve.Curve().Rebuild();
    stripe.BuildOutline();
    for (float v : {0.0f, 0.5f, 1.0f}) {
        D3DXVECTOR3 p;
        ASSERT_TRUE(stripe.PointAtUV(0.25f, v, &p, nullptr));
        ExpectVec3Near(p, D3DXVECTOR3(25, 0, 0), 1e-3f, "on the line");
    }
    D3DXVECTOR3 n;
    stripe.NormalAt(&n, D3DXVECTOR3(50, 10, 0));
    // With zero width the normal ignores the side: a point at +10 still gets (0,-1,0).
    ExpectVec3Near(n, D3DXVECTOR3(0, -1, 0), 1e-5f, "the plain curve normal");
}

TEST(Stripe, DirectionPointsAwayFromTheCentreLine)
{
    // Over a cubic spline the curve's second output is its tangent, so the side direction
    // turns it a quarter and points to the side the point lies on.
    const Bytes cubic = Cat({Header("ZQI_VGeom2D_CubicSpline"), Le32(2), PointRecord(0, 0), PointRecord(100, 0),
                             WStr("ZQI_VGeom2D_Curve"), Le32(2), Header("ZQI_VGeom2D")});
    const Bytes bytes = Cat({WStr("ZQI_VGeom2D_Stripe"), Le32(2), cubic, ConstGraph(), Le32(40), Le32(0), Le32(0), Le32(100),
                             Header("ZQI_VGeom2D")});
    auto shape = ReadByName<ZQI_VGeom2D>(bytes);
    auto& stripe = dynamic_cast<ZQI_VGeom2D_Stripe&>(*shape);
    struct Case {
        float v;
        D3DXVECTOR3 point, direction;
    } cases[] = {
        {0.0f, {50, 20, 0}, {0, 1, 0}},
        {1.0f, {50, -20, 0}, {0, -1, 0}},
        {0.5f, {50, 0, 0}, {0, 1, 0}},  // on the line: the unflipped quarter turn
    };
    for (const Case& c : cases) {
        // d is preset to 9s so the check proves that PointAtUV writes the direction.
        D3DXVECTOR3 p, d(9, 9, 9);
        ASSERT_TRUE(stripe.PointAtUV(0.5f, c.v, &p, &d));
        ExpectVec3Near(p, c.point, 1e-2f, "band point");
        ExpectVec3Near(d, c.direction, 1e-4f, "side direction");
    }
}

TEST(Stripe, CloneSharesCurveAndGraphAndCopiesTheSliders)
{
    auto stripe = Stripe(2, Cat({Le32(50), Le32(100)}));
    ASSERT_TRUE(stripe);
    std::unique_ptr<ZQI_VGeom2D> copy = stripe->Clone();
    auto& cloned = dynamic_cast<ZQI_VGeom2D_Stripe&>(*copy);
    // The curve shape and the width graph are shared, being the same pointers.
    EXPECT_EQ(cloned.curveShape.value.Get(), stripe->curveShape.value.Get());
    EXPECT_EQ(cloned.width.graph.value.Get(), stripe->width.graph.value.Get());
    EXPECT_FLOAT_EQ(cloned.from.result, 0.5f);
    EXPECT_FLOAT_EQ(cloned.WidthFactor(), 40.0f);
    // from is the clone's own copy: setting it to 0 leaves the original at 0.5.
    cloned.from.Set(0u, nullptr);
    EXPECT_FLOAT_EQ(stripe->from.result, 0.5f);
}

TEST(Stripe, BandAcrossEveryCurveClass)
{
    // A band 40 wide over a straight run of three nodes: v = 0, 0.5 and 1 lie 20 to one
    // side, on the line and 20 to the other, whatever curve class carries the nodes.
    for (const char* name : {"ZQI_VGeom2D_Polyline", "ZQI_VGeom2D_BSpline", "ZQI_VGeom2D_CubicSpline"}) {
        auto stripe = StripeOver(name, {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, 40);
        ASSERT_TRUE(stripe) << name;
        const struct {
            float v;
            D3DXVECTOR3 point;
        } cases[] = {{0.0f, {25, 20, 0}}, {0.5f, {25, 0, 0}}, {1.0f, {25, -20, 0}}};
        for (const auto& c : cases) {
            // 999 marks the point as unwritten, so a call that reports success without writing
            // fails the check.
            D3DXVECTOR3 p(999, 999, 999);
            ASSERT_TRUE(stripe->PointAtUV(0.25f, c.v, &p, nullptr)) << name << " v " << c.v;
            ExpectVec3Near(p, c.point, 1e-2f, name);
        }
    }
}

TEST(Stripe, PointAtAnswersWhetherItFoundAPoint)
{
    // A width graph at 2 doubles the band: its edges still have points.
    auto wide = StripeOver("ZQI_VGeom2D_Polyline", {{0, 0, 0}, {100, 0, 0}}, 40);
    ASSERT_TRUE(wide);
    auto* doubled = new ZQI_VGraph_Line;
    // A graph at 2 over the whole curve doubles width 40 to 80, so the v 0 edge lies 40 off the
    // line.
    doubled->SetNodes({{0.0f, 2.0f}, {1.0f, 2.0f}});
    wide->width.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(doubled));
    wide->BuildOutline();
    D3DXVECTOR3 p(999, 999, 999);
    ShapeUV uv(0.5f, 0.0f);
    ASSERT_TRUE(wide->PointAt(uv, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(50, 40, 0), 1e-2f, "twice the width");

    // Over a sharp peak the inner side closes up long before 20: no point, and nothing
    // claims one.
    auto peak = StripeOver("ZQI_VGeom2D_Polyline", {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}, 40);
    ASSERT_TRUE(peak);
    for (float v : {0.0f, 1.0f}) {
        ShapeUV at(0.5f, v);
        p = D3DXVECTOR3(999, 999, 999);
        // The reported result must match whether p was written at all.
        const bool found = peak->PointAt(at, &p, nullptr);
        EXPECT_EQ(found, p.x != 999.0f) << "v " << v;
    }
    ShapeUV inner(0.5f, 1.0f);
    EXPECT_FALSE(peak->PointAt(inner, &p, nullptr));
}

TEST(Stripe, TangentAndNormalFromTheCurveShape)
{
    auto stripe = StripeOver("ZQI_VGeom2D_Polyline", {{0, 0, 0}, {0, 100, 0}}, 40);
    ASSERT_TRUE(stripe);
    D3DXVECTOR3 t, n;
    // For a line running up +y, the tangent is (0,1,0) and the normal is its quarter turn,
    // (-1,0,0).
    ASSERT_TRUE(stripe->NormalFromTangent(D3DXVECTOR3(0, 0, 0), ShapeUV(0.5f, 0.5f), &t, &n));
    ExpectVec3Near(t, D3DXVECTOR3(0, 1, 0), 1e-5f, "tangent");
    ExpectVec3Near(n, D3DXVECTOR3(-1, 0, 0), 1e-5f, "normal");

    ZQI_VGeom2D_Stripe empty;  // its polyline has no nodes
    n = D3DXVECTOR3(9, 9, 9);
    // With no nodes, NormalAt still returns its out pointer and writes exactly (1,0,0).
    EXPECT_EQ(empty.NormalAt(&n, D3DXVECTOR3(1, 2, 0)), &n);
    ExpectVec3Near(n, D3DXVECTOR3(1, 0, 0), 0.0f);
}
