/*
 * Exercises the rect, sector, spiral, sphere, freeform and text shapes through their shared
 * interface: points from a (u, v) pair, containment and bounds, border hits, normals and tangents,
 * random points and directions, and hooking parameters to a node. The expected values lean on the
 * defaults the shapes start with, such as a rect 600 by 400 about its centre and a sphere of
 * radius 200. Each random test builds a Draws before the call and compares the result with its
 * values in order, so it fixes the order in which a shape takes its draws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shapes/area_shapes.h"
#include "geometry/shapes/shape_test_util.h"

namespace {

// True only when no component is NaN or infinite; the degenerate spiral cases check just this
// rather than exact values.
bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(RectShape, DefaultPointsContainmentAndBounds)
{
    ZQI_VGeom2D_Rect rect;
    D3DXVECTOR3 p;
    // The middle of the (u, v) square lands exactly on the centre, so u and v span the rect from
    // edge to edge.
    ASSERT_TRUE(rect.PointAtUV(0.5f, 0.5f, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(0, 0, 0), 0.0f);
    // The corner (300, 200) counts as inside while 300.5 does not, so the default half-extents are
    // 300 and 200 with the edges included.
    EXPECT_TRUE(rect.Contains(D3DXVECTOR3(300, 200, 0)));
    EXPECT_FALSE(rect.Contains(D3DXVECTOR3(300.5f, 0, 0)));
    // Both corners start with z 9 and the expected bounds keep it, so GetBounds writes only x and
    // y.
    D3DXVECTOR3 lo(0, 0, 9), hi(0, 0, 9);
    ASSERT_TRUE(rect.GetBounds(&lo, &hi));
    ExpectVec3Near(lo, D3DXVECTOR3(-300, -200, 9), 0.0f);
    ExpectVec3Near(hi, D3DXVECTOR3(300, 200, 9), 0.0f);
}

TEST(RectShape, BorderHitLeavesThroughTheRightSide)
{
    // Traced from the centre: direction (1, 0.5) reaches x = 300 at y = 150, inside the 200
    // half-height, so it leaves by the right side; (1, 1) reaches y = 200 at x = 200 first; (3, 2)
    // reaches both limits together at the corner. A zero direction returns the start point, and a
    // start outside the rect returns false.
    struct Case {
        D3DXVECTOR3 centre, from, direction;
        bool hit;
        D3DXVECTOR3 out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 0.5f, 0}, true, {300, 150, 0}},
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, true, {200, 200, 0}},     // through the lower side
        {{0, 0, 0}, {0, 0, 0}, {3, 2, 0}, true, {300, 200, 0}},     // the corner
        {{0, 0, 0}, {0, 0, 0}, {-1, 0, 0}, true, {-300, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {0, -1, 0}, true, {0, -200, 0}},
        {{0, 0, 0}, {10, 20, 4}, {0, 0, 0}, true, {10, 20, 4}},     // no direction: the point itself
        {{10, 20, 5}, {10, 20, 5}, {0, 1, 0}, true, {10, 220, 5}},
        {{0, 0, 0}, {400, 0, 0}, {1, 0, 0}, false, {7, 7, 7}},      // from outside: untouched
    };
    for (const auto& c : cases) {
        ZQI_VGeom2D_Rect rect;
        rect.centre.value = c.centre;
        // Seeded with 7s so the miss case can show that out is left unwritten.
        D3DXVECTOR3 out(7, 7, 7);
        EXPECT_EQ(rect.BorderHit(c.from, c.direction, &out), c.hit);
        ExpectVec3Near(out, c.out, 1e-3f, "border hit");
    }
}

TEST(RectShape, NormalPointsAcrossTheNearerSide)
{
    // The normal crosses the side the point is nearer: (290, 0) is 10 from the right side and 190
    // from the top and bottom. At (250, 150) both gaps are 50 and the tie goes to the vertical
    // axis; at (0, -0) the y sides are nearer (200 against 300) and the sign of -0 picks the
    // negative one.
    struct Case {
        D3DXVECTOR3 point, normal;
    } cases[] = {
        {{290, 0, 0}, {1, 0, 0}},   {{-290, 10, 0}, {-1, 0, 0}}, {{0, 190, 0}, {0, 1, 0}},
        {{0, -190, 0}, {0, -1, 0}}, {{250, 150, 0}, {0, 1, 0}},  // diagonal: the vertical axis
        {{0, -0.0f, 0}, {0, -1, 0}},                              // -0 counts as negative
    };
    for (const auto& c : cases) {
        ZQI_VGeom2D_Rect rect;
        D3DXVECTOR3 n;
        rect.NormalAt(&n, c.point);
        ExpectVec3Near(n, c.normal, 0.0f, "normal");
    }
}

TEST(RectShape, RandomPointDrawsUThenV)
{
    ZQI_VGeom2D_Rect rect;
    rect.centre.value = D3DXVECTOR3(10, 20, 3);
    const Draws r(11, 2);
    D3DXVECTOR3 p;
    // Seeded with -1 so the checks show that RandomPoint writes the pair.
    ShapeUV uv(-1, -1);
    ASSERT_TRUE(rect.RandomPoint(&p, &uv));
    EXPECT_FLOAT_EQ(uv.x, r.r[0]);
    EXPECT_FLOAT_EQ(uv.y, r.r[1]);
    // The first draw moves x across the 600 width and the second y across the 400 height, each
    // from minus half to plus half about the centre; z comes from the centre unchanged.
    ExpectVec3Near(p, D3DXVECTOR3(10 + 600 * (r.r[0] - 0.5f), 20 + 400 * (r.r[1] - 0.5f), 3), 1e-3f);
}

TEST(SectorShape, RimsAndOpeningEnds)
{
    ZQI_VGeom2D_Sector sector;
    sector.centre.value = D3DXVECTOR3(10, 10, 2);
    sector.outerRadius.value = 400;
    sector.innerRadius.value = 100;
    sector.direction.Set(90u, nullptr);
    sector.opening.Set(180u, nullptr);
    // The direction is 90 and the opening 180, so v = 0 sits at 180, v = 0.5 at 90 and v = 1 at 0;
    // angles turn towards negative y, so v = 0.5 gives (10, 10 - 400). u = 0 is the outer rim at
    // 400 and u = 1 the inner rim at 100, so (1, 0) gives x = 10 - 100 = -90.
    struct Case {
        float u, v;
        D3DXVECTOR3 point;
    } cases[] = {
        {0, 0, {-390, 10, 2}},  // outer rim at direction + opening / 2
        {1, 0, {-90, 10, 2}},   // inner rim
        {0, 1, {410, 10, 2}},
        {0, 0.5f, {10, -390, 2}},
    };
    for (const auto& c : cases) {
        D3DXVECTOR3 p;
        ASSERT_TRUE(sector.PointAtUV(c.u, c.v, &p, nullptr));
        ExpectVec3Near(p, c.point, 1e-3f, "sector point");
    }
    // Along v at the outer rim the half-circle opening gives 400 * pi; along u the length is the
    // gap between the rims, 400 - 100.
    EXPECT_NEAR(sector.LengthAlongV(0.0f), 400 * 3.1415927f, 1e-2f);
    EXPECT_FLOAT_EQ(sector.LengthAlongU(0.0f), 300.0f);
}

TEST(SectorShape, NormalTurnsInwardOnlyNearAnInnerRim)
{
    // The normal turns inward only when an inner rim exists, differs from the outer one, and the
    // point lies at or below the midpoint of the rims. With 401 and 100 the midpoint is taken in
    // whole units, (401 + 100) / 2 = 250, so 250 is inward and 250.25 outward. 0xFFFFFFFF plus 2
    // would wrap to 1 in 32 bits; the inward normal expected at 1e9 shows the sum does not wrap.
    struct Case {
        unsigned outer, inner;
        D3DXVECTOR3 point, normal;
    } cases[] = {
        {400, 0, {10, 0, 0}, {1, 0, 0}},      // no inner rim: outward
        {200, 200, {10, 0, 0}, {1, 0, 0}},    // rims together: outward
        {400, 100, {200, 0, 0}, {-1, 0, 0}},  // nearer the inner rim
        {400, 100, {0, 300, 0}, {0, 1, 0}},
        {401, 100, {250, 0, 0}, {-1, 0, 0}},     // halfway in whole units: 250
        {401, 100, {250.25f, 0, 0}, {1, 0, 0}},
        {0xFFFFFFFFu, 2, {0, 1e9f, 0}, {0, -1, 0}},  // the rims' sum does not wrap
        {400, 0, {0, 0, 0}, {1, 0, 0}},       // at the centre: no division by zero
    };
    for (const auto& c : cases) {
        ZQI_VGeom2D_Sector sector;
        sector.outerRadius.value = c.outer;
        sector.innerRadius.value = c.inner;
        D3DXVECTOR3 n;
        sector.NormalAt(&n, c.point);
        ExpectVec3Near(n, c.normal, 1e-6f, "sector normal");
    }
    // On a default sector the point (0, 50) on the positive y axis gets the tangent (0, -1, 0) and
    // the normal (-1, 0, 0), that is n = (t.y, -t.x).
    ZQI_VGeom2D_Sector sector;
    D3DXVECTOR3 t, n;
    ASSERT_TRUE(sector.NormalFromTangent(D3DXVECTOR3(0, 50, 0), ShapeUV(0, 0), &t, &n));
    ExpectVec3Near(t, D3DXVECTOR3(0, -1, 0), 1e-6f);
    ExpectVec3Near(n, D3DXVECTOR3(-1, 0, 0), 1e-6f);
}

TEST(SectorShape, InnerRadiusAboveOuterDoesNotWrap)
{
    ZQI_VGeom2D_Sector sector;
    sector.outerRadius.value = 100;
    sector.innerRadius.value = 300;
    // LengthAlongU comes out as 100 - 300 = -200, a negative float rather than a wrapped unsigned
    // difference, and with the default opening LengthAlongV is a full turn at the outer radius.
    EXPECT_FLOAT_EQ(sector.LengthAlongU(0.0f), -200.0f);
    EXPECT_NEAR(sector.LengthAlongV(0.0f), 100 * 6.2831855f, 1e-3f);
}

TEST(SectorShape, RandomPointInAreaDrawsAngleThenRadius)
{
    ZQI_VGeom2D_Sector sector;
    sector.outerRadius.value = 200;
    sector.innerRadius.value = 100;
    sector.opening.Set(90u, nullptr);
    const Draws r(5, 2);
    D3DXVECTOR3 p;
    ASSERT_TRUE(sector.RandomPointInArea(&p));
    // Half the 90-degree opening in radians; the first draw sweeps the angle from +half down to
    // -half.
    const float half = 0.7853982f;
    const float a = half - 2 * half * r.r[0];
    // 0.25 is (100 / 200) squared, so the squared radius is spread evenly between the rims and
    // points fall evenly over the area: a draw of 0 gives 100, a draw of 1 gives 200.
    const float radius = 200 * std::sqrt(r.r[1] * 0.75f + 0.25f);
    // With the default direction, angle 0 points along +x and y takes the negated sine.
    ExpectVec3Near(p, D3DXVECTOR3(std::cos(a) * radius, -std::sin(a) * radius, 0), 1e-3f);
}

TEST(SpiralShape, EndsOfTheArmAndTurnDirection)
{
    ZQI_VGeom2D_Spiral spiral;
    spiral.centre.value = D3DXVECTOR3(5, 5, 1);
    D3DXVECTOR3 p;
    ASSERT_TRUE(spiral.PointAtUV(0, 0.3f, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(5, 5, 1), 1e-4f, "u = 0 is the centre");

    // The angle reached at u = 1, built from the radius 300 times a full turn times 100 * 2pi *
    // 1e-6, about 1.18 radians.
    const float turn = 300 * 6.2831855f * (100 * 6.2831855e-6f);
    ASSERT_TRUE(spiral.PointAtUV(1, 0, &p, nullptr));
    // The default turn direction goes by -turn about the centre.
    ExpectVec3Near(p, D3DXVECTOR3(5 + 300 * std::cos(-turn), 5 - 300 * std::sin(-turn), 1), 1e-3f, "u = 1, default turn");
    spiral.spiral.turnDirection.value = 1;
    D3DXVECTOR3 q;
    // turnDirection 1 mirrors the end point across the horizontal line through the centre: same x,
    // opposite y offset.
    ASSERT_TRUE(spiral.PointAtUV(1, 0, &q, nullptr));
    EXPECT_NEAR(q.x, p.x, 1e-3f);
    EXPECT_NEAR(q.y - 5, -(p.y - 5), 1e-3f);  // the other way round

    // v = 0.5 over three arms: the second arm, halfway through its 45 degrees.
    ASSERT_TRUE(spiral.PointAtUV(1, 0.5f, &q, nullptr));
    // turnDirection is still 1 here, so the turn is added to the arm's start at 2pi / 3 and half
    // of its 0.785-radian width.
    const float a = 6.2831855f / 3 + 0.5f * 0.7853982f + turn;
    ExpectVec3Near(q, D3DXVECTOR3(5 + 300 * std::cos(a), 5 - 300 * std::sin(a), 1), 1e-3f, "second arm");
}

TEST(SpiralShape, TangentFollowsTheArm)
{
    ZQI_VGeom2D_Spiral spiral;
    // A large twist bends the arm strongly, so a tangent off the arm's direction would show in the
    // check below.
    spiral.spiral.twist.Set(2000u, nullptr);
    for (int turn : {0, 1}) {
        spiral.spiral.turnDirection.value = turn;
        D3DXVECTOR3 p, before, after, t;
        spiral.PointAtUV(0.6f, 0.1f, &p, nullptr);
        spiral.PointAtUV(0.601f, 0.1f, &after, nullptr);
        spiral.PointAtUV(0.599f, 0.1f, &before, nullptr);
        ASSERT_TRUE(spiral.TangentAt(p, ShapeUV(0.6f, 0.1f), &t));
        const D3DXVECTOR3 step = after - before;
        // Cross product of the tangent with the central difference of the points at u = 0.599 and
        // 0.601, divided by the step length; near zero means the two are parallel, whichever way
        // the tangent points.
        const float cross = (t.x * step.y - t.y * step.x) / D3DXVec3Length(&step);
        EXPECT_NEAR(cross, 0.0f, 1e-3f) << turn;
        D3DXVECTOR3 n;
        spiral.NormalAt(&n, p);
        // For the spiral, NormalAt gives exactly the tangent vector, not a vector across it.
        ExpectVec3Near(n, t, 0.0f);
    }
}

TEST(SpiralShape, NoArmsNoTwistOrTheCentreStayFinite)
{
    ZQI_VGeom2D_Spiral spiral;
    D3DXVECTOR3 p, n;
    // With no arms the test asks only for a finite point, not a particular one.
    spiral.spiral.armCount.value = 0;
    ASSERT_TRUE(spiral.PointAtUV(1, 0.5f, &p, nullptr));
    EXPECT_TRUE(Finite(p));
    spiral.spiral.twist.Set(0u, nullptr);
    // With no twist the arm is a straight ray, so at (0, 100) the normal points along that ray.
    spiral.NormalAt(&n, D3DXVECTOR3(0, 100, 0));
    ExpectVec3Near(n, D3DXVECTOR3(0, 1, 0), 1e-6f, "straight arm: along the ray");
    spiral.NormalAt(&n, D3DXVECTOR3(0, 0, 0));
    // At the centre there is no ray, and the normal falls back to (1, 0, 0).
    ExpectVec3Near(n, D3DXVECTOR3(1, 0, 0), 0.0f, "centre");
    D3DXVECTOR3 t;
    ASSERT_TRUE(spiral.NormalFromTangent(D3DXVECTOR3(0, 0, 0), ShapeUV(0, 0), &t, &n));
    EXPECT_TRUE(Finite(t) && Finite(n));
}

TEST(SpiralShape, RandomPointIsAreaUniformInRadius)
{
    ZQI_VGeom2D_Spiral spiral;
    const Draws r(21, 2);
    D3DXVECTOR3 p, q;
    ShapeUV uv;
    ASSERT_TRUE(spiral.RandomPoint(&p, &uv));
    // u is the square root of the first draw, so points are even over the disc's area rather than
    // bunched at the centre; v is the second draw.
    EXPECT_FLOAT_EQ(uv.x, std::sqrt(r.r[0]));
    EXPECT_FLOAT_EQ(uv.y, r.r[1]);
    spiral.PointAt(uv, &q, nullptr);
    // The point from RandomPoint matches PointAt on the same pair exactly.
    ExpectVec3Near(p, q, 0.0f);
}

TEST(SphereShape, PointAtWritesItsPointAndRandomDrawsInOrder)
{
    ZQI_VGeom2D_Sphere sphere;
    sphere.centre.value = D3DXVECTOR3(1, 2, 3);
    D3DXVECTOR3 p(99, 99, 99);
    // u = 1, v = 0 lies 200 along +x from the centre, which gives the default radius; u = 0 is the
    // centre for any v.
    ASSERT_TRUE(sphere.PointAtUV(1, 0, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(201, 2, 3), 1e-4f);
    ASSERT_TRUE(sphere.PointAtUV(0, 0.7f, &p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(1, 2, 3), 0.0f);

    const Draws r(8, 3);
    ShapeUV uv(-1, -1);
    ASSERT_TRUE(sphere.RandomPoint(&p, &uv));
    EXPECT_EQ(uv.x, -1.0f);  // the pair is not written
    // Three draws in order: the radius is linear in the first, the turn in the plane covers a full
    // circle from the second, and the turn about y covers a half circle from the third.
    const float radius = 200 * r.r[0], a = 6.2831855f * r.r[1], b = 3.1415927f * r.r[2];
    const D3DXVECTOR3 e(std::cos(a) * std::cos(b), -std::sin(a), -std::cos(a) * std::sin(b));
    ExpectVec3Near(p, D3DXVECTOR3(1, 2, 3) + e * radius, 1e-3f);

    D3DXVECTOR3 n;
    sphere.NormalAt(&n, D3DXVECTOR3(1, 2, 3));
    // At the centre the normal falls back to (1, 0, 0).
    ExpectVec3Near(n, D3DXVECTOR3(1, 0, 0), 0.0f, "centre");
    D3DXVECTOR3 t, m;
    // The sphere gives no normal from a tangent.
    EXPECT_FALSE(sphere.NormalFromTangent(p, uv, &t, &m));
}

TEST(FreeformShape, RandomPointPicksACellByWeightThenYThenX)
{
    ZQI_VGeom2D_Freeform form;
    form.totalWeight = 3;
    form.cells = {{0, 0, 10, 10, 1, 1.0f}, {20, 0, 30, 5, 1, 3.0f}};
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        const Draws r(seed, 3);
        // The sixth cell value acts as a running bound: the first draw times the total weight 3
        // picks cell 0 when it is at most 1.0, otherwise cell 1, whose bound is 3.0.
        const FreeformCell& cell = r.r[0] * 3 <= 1.0f ? form.cells[0] : form.cells[1];
        D3DXVECTOR3 p;
        ASSERT_TRUE(form.RandomPoint(&p, nullptr));
        // The second draw places y and the third places x inside the chosen cell, with z 0.
        ExpectVec3Near(p, D3DXVECTOR3(cell.x0 + r.r[2] * (cell.x1 - cell.x0), cell.y0 + r.r[1] * (cell.y1 - cell.y0), 0), 1e-4f,
                       "cell point");
    }
    // A weight beyond every cell gives the origin.
    form.totalWeight = 1000;
    form.cells = {{0, 0, 10, 10, 1, 0.0f}};
    // No Draws is built for this case, so the generator is seeded directly to make the draw
    // repeatable.
    crt::srand(1);
    D3DXVECTOR3 p(5, 5, 5);
    ASSERT_TRUE(form.RandomPoint(&p, nullptr));
    ExpectVec3Near(p, D3DXVECTOR3(0, 0, 0), 0.0f);
}

TEST(FreeformShape, WithoutCellsNoPointEvenForText)
{
    ZQI_VGeom2D_Freeform form;
    ZQI_VGeom2D_Text text;
    text.position.value = D3DXVECTOR3(1, 1, 1);
    // Text goes through the same base pointer as the freeform and, with no cells, behaves the same
    // way.
    for (ZQI_VGeom2D* shape : {static_cast<ZQI_VGeom2D*>(&form), static_cast<ZQI_VGeom2D*>(&text)}) {
        D3DXVECTOR3 p(5, 5, 5);
        EXPECT_FALSE(shape->RandomPoint(&p, nullptr));
        // A failed draw leaves the point as it was.
        ExpectVec3Near(p, D3DXVECTOR3(5, 5, 5), 0.0f);
        EXPECT_FALSE(shape->HasUVMapping());
        EXPECT_FALSE(shape->PointAtUV(0.5f, 0.5f, &p, nullptr));
    }
    text.cells = {{0, 0, 0, 0, 1, 1.0f}};
    text.totalWeight = 1;
    D3DXVECTOR3 p;
    ASSERT_TRUE(text.RandomPoint(&p, nullptr));
    // One cell collapsed onto the origin draws (0, 0, 0), and the text's point then equals its
    // position in all three axes.
    ExpectVec3Near(p, D3DXVECTOR3(1, 1, 1), 0.0f);
}

TEST(AreaShapes, LinkParamsToNodeHooksTheGeometricParameters)
{
    ZQI_VGeom2D_Rect rect;
    ZQI_VGeom2D_Sector sector;
    ZQI_VGeom2D_Spiral spiral;
    ZQI_VGeom2D_Sphere sphere;
    struct Case {
        ZQI_VGeom2D* shape;
        MediaParam* watched;
        size_t links;
    } cases[] = {{&rect, &rect.height, 3}, {&sector, &sector.innerRadius, 3}, {&spiral, &spiral.radius, 2}, {&sphere, &sphere.radius, 0}};
    for (const auto& c : cases) {
        OwnedControlList links;
        const uint32_t before = c.watched->ControlCount();
        c.shape->LinkParamsToNode(links, nullptr);
        EXPECT_EQ(links.Size(), c.links) << c.shape->TypeNameA();
        // While the links are held, the watched parameter carries one extra control, and clearing
        // the list removes it again.
        EXPECT_EQ(c.watched->ControlCount(), before + (c.links ? 1u : 0u)) << c.shape->TypeNameA();
        links.Clear();
        EXPECT_EQ(c.watched->ControlCount(), before);
    }
}

TEST(AreaShapes, RandomDirectionsDrawInOrder)
{
    // Every shape but the sphere: one draw, the turn counter-clockwise on the canvas.
    ZQI_VGeom2D_Rect rect;
    const Draws one(31, 2);
    D3DXVECTOR3 d;
    // RandomDirection returns the pointer it was given.
    EXPECT_EQ(rect.RandomDirection(&d), &d);
    const float a = 6.2831855f * one.r[0];
    ExpectVec3Near(d, D3DXVECTOR3(std::cos(a), -std::sin(a), 0), 1e-5f, "plane");
    // The next crt::rand, scaled by 32767, matches the second prepared draw, which shows that the
    // rect took exactly one draw.
    EXPECT_FLOAT_EQ(static_cast<float>(crt::rand()) / 32767.0f, one.r[1]);

    // The sphere: the turn in the plane, then the turn about y.
    ZQI_VGeom2D_Sphere sphere;
    const Draws two(32, 2);
    sphere.RandomDirection(&d);
    const float p = 6.2831855f * two.r[0], b = 3.1415927f * two.r[1];
    // Two draws, a full turn in the plane and then a half turn about y, combined with the same
    // formula as the sphere's random point.
    ExpectVec3Near(d, D3DXVECTOR3(std::cos(p) * std::cos(b), -std::sin(p), -std::cos(p) * std::sin(b)), 1e-5f, "ball");
}
