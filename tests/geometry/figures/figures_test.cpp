/*
 * Checks the figure classes (a rectangle, an annular sector and a spline) through their stored
 * byte form, creation by name, random point and direction sampling, and grid placement. It also
 * checks the custom figure parameter that holds one of them. Byte tests build streams from class
 * headers and little-endian fields, read them back by name, and require saving to reproduce the
 * same bytes. Sampling tests fix the random values with Draws and recompute the expected result
 * from those values, so they depend on the order in which a figure uses its draws. Tests that
 * create by name call RegisterGeometryReaders first.
 */
#include "geometry/figures/figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/params/recording_control.h"
#include "geometry/shapes/shape_test_util.h"

namespace {

// Scales the degree angles used below before they reach std::cos and std::sin.
constexpr float kDegree = 0.017453292f;

// Turns v about the y axis by b radians and leaves y untouched; used to build the expected turned
// point and direction.
D3DXVECTOR3 AboutY(const D3DXVECTOR3& v, float b)
{
    return D3DXVECTOR3(v.x * std::cos(b) + v.z * std::sin(b), v.y, -v.x * std::sin(b) + v.z * std::cos(b));
}

}  // namespace

TEST(FigureStoredForm, RectangleAndSector)
{
    // Each class writes its own level first, then its base level: width 100 and height 50, then
    // the ZQI_VFigure level carrying the position.
    const Bytes rectBytes = Cat({Header("ZQI_VFigure_Rect"), Le32(100), Le32(50), Header("ZQI_VFigure"), Vec3Bytes(1, 2, 3)});
    // Starts at 99 so the check below proves ReadByName writes the count of unread bytes, which is
    // 0 when the stream is consumed exactly.
    std::size_t left = 99;
    auto figure = ReadByName<ZQI_VFigure>(rectBytes, &left);
    EXPECT_EQ(left, 0u);
    auto* rect = dynamic_cast<ZQI_VFigure_Rect*>(figure.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->width.value, 100u);
    EXPECT_EQ(rect->height.value, 50u);
    EXPECT_TRUE(rect->position.value == D3DXVECTOR3(1, 2, 3));
    // Saving must give back the input byte for byte, so fields are written in the order they are
    // read.
    EXPECT_EQ(SaveToBytes(*rect), rectBytes);

    // Fields in order: inner radius 20, outer radius 80, direction 90, spread 30, then the base
    // level at the origin.
    const Bytes sectorBytes =
        Cat({Header("ZQI_VFigure_Sector"), Le32(20), Le32(80), Le32(90), Le32(30), Header("ZQI_VFigure"), Vec3Bytes(0, 0, 0)});
    figure = ReadByName<ZQI_VFigure>(sectorBytes, &left);
    EXPECT_EQ(left, 0u);
    auto* sector = dynamic_cast<ZQI_VFigure_Sector*>(figure.get());
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->innerRadius.value, 20u);
    EXPECT_EQ(sector->outerRadius.value, 80u);
    EXPECT_EQ(sector->sector.spread.value, 30u);
    EXPECT_NEAR(sector->sector.direction.y, 1.0f, 1e-6f);  // the direction's vectors follow
    EXPECT_EQ(SaveToBytes(*sector), sectorBytes);

    // A rectangle stream cut off after its width is rejected with DS_Error.
    EXPECT_THROW(ReadByName<ZQI_VFigure>(Cat({Header("ZQI_VFigure_Rect"), Le32(100)})), DS_Error);
}

TEST(FigureCreation, ByName)
{
    // Registration comes before every lookup by name in these tests.
    RegisterGeometryReaders();
    for (const char* name : {"ZQI_VFigure_Rect", "ZQI_VFigure_Sector"}) {
        auto figure = CreateVFigureByName(name);
        ASSERT_TRUE(figure) << name;
        EXPECT_STREQ(figure->TypeNameA(), name);
    }
    // A name with no registered class gives nullptr instead of throwing.
    EXPECT_EQ(CreateVFigureByName("ZQI_VFigure_Circle"), nullptr);
}

// On a 100 by 50 rectangle centred on the origin, 2 rows by 4 columns make 25 by 25 cells, and
// index = row * columns + column. Index 5 is row 1, column 1, whose centre is (-50 + 37.5, -25 +
// 37.5) = (-12.5, 12.5).
TEST(RectFigure, GridPointsFillRowsFromTheTopLeft)
{
    struct Case {
        uint32_t index, rows, columns;
        D3DXVECTOR3 point;
    } cases[] = {
        {0, 2, 4, {-37.5f, -12.5f, 0}},  {5, 2, 4, {-12.5f, 12.5f, 0}}, {7, 2, 4, {37.5f, 12.5f, 0}},
        {100, 2, 4, {37.5f, 12.5f, 0}},  // past the grid: its last cell
        {0, 0, 4, {0, 0, 0}},            // no rows: the centre
        {3, 2, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ZQI_VFigure_Rect rect;
        rect.width.value = 100;
        rect.height.value = 50;
        // Preset to 9s so every component is shown to be overwritten; GridPoint also returns the
        // pointer it was given.
        D3DXVECTOR3 out(9, 9, 9);
        EXPECT_EQ(rect.GridPoint(&out, c.index, c.rows, c.columns), &out);
        ExpectVec3Near(out, c.point, 1e-4f, "grid point");
    }
}

TEST(RectFigure, RandomPointDirDrawsXYThenSpread)
{
    ZQI_VFigure_Rect rect;
    rect.width.value = 100;
    rect.height.value = 50;
    rect.position.value = D3DXVECTOR3(10, 0, 0);
    const Draws r(3, 3);
    D3DXVECTOR3 p(1, 2, 3), d;
    // The expected point takes x from r.r[0], y from r.r[1] and the turn about y from r.r[2]. The
    // turned offset is added to p rather than replacing it.
    rect.RandomPointDir(&p, &d, true);
    D3DXVECTOR3 q(10 + r.r[0] * 100 - 50, r.r[1] * 50 - 25, 0);
    // The direction is the unturned offset from the origin, normalised, then turned by the same
    // angle as the point.
    D3DXVECTOR3 dir = q / D3DXVec3Length(&q);
    const float b = 6.2831855f * r.r[2];
    ExpectVec3Near(p, D3DXVECTOR3(1, 2, 3) + AboutY(q, b), 1e-3f, "point");
    ExpectVec3Near(d, AboutY(dir, b), 1e-5f, "direction");

    // Without a direction: the same two draws, no turn.
    crt::srand(3);
    // Reset because RandomPoint adds to p.
    p = D3DXVECTOR3(1, 2, 3);
    rect.RandomPoint(&p);
    ExpectVec3Near(p, D3DXVECTOR3(1, 2, 3) + q, 1e-3f, "plain point");
}

TEST(RectFigure, DefaultAddsNothingAndTurnsAtRandom)
{
    ZQI_VFigure_Rect rect;
    // With width and height 0 no offset is added. The direction still takes the third draw as an
    // angle in degrees, with y negated: (cos a, -sin a, 0).
    const Draws r(4, 3);
    D3DXVECTOR3 p(1, 2, 3), d;
    rect.RandomPointDir(&p, &d, false);
    ExpectVec3Near(p, D3DXVECTOR3(1, 2, 3), 0.0f);
    const float a = r.r[2] * 360.0f * kDegree;
    ExpectVec3Near(d, D3DXVECTOR3(std::cos(a), -std::sin(a), 0), 1e-5f);
    rect.RandomPoint(&p);
    ExpectVec3Near(p, D3DXVECTOR3(1, 2, 3), 0.0f);
}

TEST(SectorFigure, DirectionsAndPoints)
{
    struct Case {
        uint32_t inner, outer, direction, spread;
        D3DXVECTOR3 direction3;
    } cases[] = {
        {0, 0, 90, 0, {0, -1, 0}},   // up on the canvas
        {0, 0, 450, 0, {0, -1, 0}},  // a full turn more is the same direction
        {0, 0, 0, 0, {1, 0, 0}},
        {0, 0, 180, 0, {-1, 0, 0}},
    };
    // With both radii 0 the point is p plus the position, (1,1,1) + (5,6,7). The direction follows
    // the angle with y negated, so 90 points along -y.
    for (const auto& c : cases) {
        ZQI_VFigure_Sector sector;
        sector.position.value = D3DXVECTOR3(5, 6, 7);
        sector.innerRadius.value = c.inner;
        sector.outerRadius.value = c.outer;
        sector.sector.value = c.direction;
        sector.sector.spread.value = c.spread;
        D3DXVECTOR3 p(1, 1, 1), d;
        sector.RandomPointDir(&p, &d, false);
        ExpectVec3Near(p, D3DXVECTOR3(6, 7, 8), 1e-5f, "R = 0: the position");
        ExpectVec3Near(d, c.direction3, 1e-5f, "direction");
    }

    // A ring from radius 50 to 100, with a spread of 60 around direction 30.
    ZQI_VFigure_Sector sector;
    sector.innerRadius.value = 50;
    sector.outerRadius.value = 100;
    sector.sector.value = 30;
    sector.sector.spread.value = 60;
    const Draws r(6, 3);
    D3DXVECTOR3 p(0, 0, 0), d;
    sector.RandomPointDir(&p, &d, true);
    // 0.25 is (50 / 100) squared, so the square root spreads points evenly over the ring's area. A
    // draw of 0 gives radius 50 and a draw of 1 gives 100.
    const float radius = 100 * std::sqrt(r.r[0] * 0.75f + 0.25f);
    // 360 - 30 = 330, shifted by up to half the spread either way: (120 * u - 60) / 2 runs from
    // -30 to 30.
    const float a = (330 - (120 * r.r[1] - 60) / 2) * kDegree;
    const float b = (330 - (120 * r.r[2] - 60) / 2) * kDegree;
    // Point and direction share the unit vector e, so with a zero start and zero position p is e
    // scaled by the radius.
    const D3DXVECTOR3 e = AboutY(D3DXVECTOR3(std::cos(a), std::sin(a), 0), b);
    ExpectVec3Near(d, e, 1e-5f, "spread direction");
    ExpectVec3Near(p, e * radius, 1e-3f, "spread point");
}

// Rows run from the outer rim inwards and columns across a spread of 90. For radii 0 to 100 with 2
// rows and 3 columns, index 0 sits at radius 75 and 30 degrees: (75 cos 30, 75 sin 30) = (64.95,
// 37.5). Index 5 sits at radius 25 and -30 degrees.
TEST(SectorFigure, GridRowsFromTheOuterRim)
{
    struct Case {
        uint32_t inner, outer, index, rows, columns;
        D3DXVECTOR3 point;
    } cases[] = {
        {0, 100, 0, 2, 3, {64.951904f, 37.5f, 0}},
        {0, 100, 5, 2, 3, {21.650635f, -12.5f, 0}},
        {0, 100, 9, 2, 3, {21.650635f, -12.5f, 0}},   // clamped to the last cell
        {100, 0, 0, 1, 1, {50, 0, 0}},                // inner above outer: no wrap
        {0, 100, 0, 0, 3, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ZQI_VFigure_Sector sector;
        sector.innerRadius.value = c.inner;
        sector.outerRadius.value = c.outer;
        // A single column gets spread 0 so its cell lies on the x axis; inner 100 with outer 0
        // then gives the middle radius, 50.
        sector.sector.spread.value = c.columns == 1 ? 0 : 90;
        D3DXVECTOR3 out;
        sector.GridPoint(&out, c.index, c.rows, c.columns);
        ExpectVec3Near(out, c.point, 1e-3f, "sector grid");
    }
}

TEST(CustomFigure, HoldsARectangleAndMakesSectors)
{
    RegisterGeometryReaders();
    ZQI_CustomFigure param;
    // A new custom figure already holds a rectangle.
    ASSERT_TRUE(param.value);
    EXPECT_STREQ(param.value->TypeNameA(), "ZQI_VFigure_Rect");

    std::vector<std::string> log;
    // The log counts below expect exactly one entry per Set call.
    RecordingControl watcher("watcher", &log);
    param.AddControl(&watcher);
    // Replaces the rectangle with a new sector: outer radius 200, spread 30 and direction 90, with
    // inner radius left at 0.
    param.SetSector(7, 90, 30, 200);
    auto* sector = dynamic_cast<ZQI_VFigure_Sector*>(param.value.Get());
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(sector->innerRadius.value, 0u);
    EXPECT_EQ(sector->outerRadius.value, 200u);
    EXPECT_EQ(sector->sector.spread.value, 30u);
    EXPECT_NEAR(sector->sector.direction.y, 1.0f, 1e-6f);
    EXPECT_EQ(log.size(), 1u);

    param.SetFigure(DS_SafePtr<ZQI_VFigure>());  // an empty holder: nothing to link
    EXPECT_FALSE(param.value);
    EXPECT_EQ(param.links.Size(), 0u);
    EXPECT_EQ(log.size(), 2u);
    // Unhooks the watcher, which is declared after param and so is destroyed before it.
    param.RemoveControl(&watcher);
}

TEST(SplineFigure, StoredPathAndPointsOnIt)
{
    // A spline level with its path data, then the base level placing it at (1, 2, 0).
    const Bytes bytes = Cat({Header("ZQI_VFigure_BSpline"), Le32(2), Le32(1), Vec3Bytes(0, 0, 0), Vec3Bytes(30, 0, 0),
                             Vec3Bytes(0, 0, 0), Le32(1), Vec3Bytes(90, 0, 0), Vec3Bytes(0, 0, 0), Vec3Bytes(-30, 0, 0),
                             Header("ZQI_VFigure"), Vec3Bytes(1, 2, 0)});
    std::size_t left = 99;
    auto figure = ReadByName<ZQI_VFigure>(bytes, &left);
    EXPECT_EQ(left, 0u);
    auto* spline = dynamic_cast<ZQI_VFigure_BSpline*>(figure.get());
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(SaveToBytes(*spline), bytes);
    // Reading builds the sampled path, and the checks below need at least two samples.
    ASSERT_GE(spline->path.samples.size(), 2u);

    // The point moves from the position along the path's x by 90 times the first draw; the
    // direction follows the path along +x.
    const Draws r(12, 2);
    D3DXVECTOR3 p(0, 0, 0), d;
    spline->RandomPointDir(&p, &d, false);
    EXPECT_NEAR(p.x, 1 + 90 * r.r[0], 0.5f);  // half-width 0: on the path
    EXPECT_NEAR(p.y, 2, 1e-3f);
    ExpectVec3Near(d, D3DXVECTOR3(1, 0, 0), 1e-3f);
    D3DXVECTOR3 cell;
    // For index 3 on a 2 by 2 grid, GridPoint answers the position exactly.
    spline->GridPoint(&cell, 3, 2, 2);
    ExpectVec3Near(cell, D3DXVECTOR3(1, 2, 0), 0.0f);

    // A spline with no path leaves p unchanged.
    ZQI_VFigure_BSpline empty;
    p = D3DXVECTOR3(0, 0, 0);
    empty.RandomPointDir(&p, &d, false);
    ExpectVec3Near(p, D3DXVECTOR3(0, 0, 0), 0.0f);
}

TEST(FigureCreation, EveryClassByItsStoredName)
{
    RegisterGeometryReaders();
    for (const char* name : {"ZQI_VFigure_Rect", "ZQI_VFigure_Sector", "ZQI_VFigure_BSpline"}) {
        auto figure = CreateVFigureByName(name);
        ASSERT_TRUE(figure) << name;
        EXPECT_STREQ(figure->TypeNameA(), name);
        // No figure links parameters to its holder.
        OwnedControlList links;
        // LinkParams may add controls to the list, and each class here must add none.
        figure->LinkParams(links);
        EXPECT_EQ(links.Size(), 0u) << name;
    }
}


// A new figure of each class and a new gradient, saved: their defaults as stored values.
TEST(FigureStoredForm, DefaultObjectsWriteTheirDefaults)
{
    RegisterGeometryReaders();
    // Every default figure's base level is the position at the origin. Rectangle and sector store
    // zero for each field, and the spline stores a single zero before its base level.
    const Bytes origin = Cat({Header("ZQI_VFigure"), Vec3Bytes(0, 0, 0)});
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"ZQI_VFigure_Rect", Cat({Header("ZQI_VFigure_Rect"), Le32(0), Le32(0), origin})},
        {"ZQI_VFigure_Sector", Cat({Header("ZQI_VFigure_Sector"), Le32(0), Le32(0), Le32(0), Le32(0), origin})},
        {"ZQI_VFigure_BSpline", Cat({Header("ZQI_VFigure_BSpline"), Le32(0), origin})},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQI_VFigure> figure = CreateVFigureByName(c.name);
        ASSERT_TRUE(figure) << c.name;
        EXPECT_EQ(SaveToBytes(*figure), c.bytes) << c.name;
    }
}
