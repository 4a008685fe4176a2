// The curve routines: a walking cursor, a seek by distance travelled and a jump to an indexed
// sample, each with the sideways offset, and none reading past a table too short to walk.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/curves/smart_curves.h"
#include "particles/classic/path_routines.h"

namespace {

// (0,0) to (10,0) to (10,10): two straight segments of 10.
CurveTable Corner()
{
    // Each sample starts with its point and then its unit direction along the curve; the direction
    // turns from +x to +y at the corner sample, which the indexed test reads back as a velocity.
    return {CurveSample{0, 0, 0, 1, 0, 0, 10, 10}, CurveSample{10, 0, 0, 0, 1, 0, 10, 20},
            CurveSample{10, 10, 0, 0, 1, 0, 0, 0}};
}

// The cursor keeps only the table's address, so every test keeps its table alive while the cursor
// is used; a null table gives a cursor with nothing to walk.
DS_SafePtr<CurveCursor> CursorOn(const CurveTable* table)
{
    auto* cursor = new CurveCursor;
    cursor->samples = table;
    return DS_SafePtr<CurveCursor>(cursor);
}

// The start (-1, -1, -1) lies off the curve, so any position a routine writes shows; the routines
// read the sideways factor from float slot kSide + 2.
CtrlParticleHolder ParticleAtSide(float side)
{
    CtrlParticleHolder p(new CtrlParticle(D3DXVECTOR3(-1, -1, -1)));
    p->floats[CtrlParticle::kSide + 2] = side;
    return p;
}

void ExpectAt(const D3DXVECTOR3& v, float x, float y, const char* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
}

TEST(PathRoutines, TrackerWalksFactorTimesSpeedWithTheSideOffset)
{
    struct Case {
        float dt, side;
        bool alive;
        float x, y, age;
    };
    // Traced for the first row: factor 2 x dt 1 x speed 1.5 walks 3 units along the first segment
    // to (3, 0), and the age records that distance; the last row walks 2 x 10 x 1.5 = 30, past the
    // path's 20.
    const Case cases[] = {
        {1.0f, 0.0f, true, 3.0f, 0.0f, 3.0f},      // 2 x 1 x 1.5
        {5.0f, 0.0f, true, 10.0f, 5.0f, 15.0f},    // round the corner
        {1.0f, 0.5f, true, 3.6f, -1.4f, 3.0f},     // offset 1 x 0.5 x width 4, between the
                                                   // samples' offset points (0,-2) and (12,0)
        {10.0f, 0.0f, false, 10.0f, 10.0f, 30.0f}, // past the end: held at it, particle ends
    };
    const CurveTable table = Corner();
    const uint32_t width = 4;
    const float speed = 1.5f;
    for (const Case& c : cases) {
        // A fresh tracker and cursor for each row, since a walking cursor keeps its place between
        // steps.
        IPR_PathTracker tracker(0.0f, {&width, &speed}, CursorOn(&table), 2.0f);
        const auto p = ParticleAtSide(c.side);
        EXPECT_EQ(tracker.Step(c.dt, *p), c.alive) << "dt " << c.dt;
        ExpectAt(p->position, c.x, c.y, "position");
        EXPECT_FLOAT_EQ(p->Age(), c.age);
        // The lifetime is the path's length, 10 + 10, whatever the speed or factor.
        EXPECT_FLOAT_EQ(tracker.Lifetime(), 20.0f);
    }
}

TEST(PathRoutines, PathPointSeeksTheAgeAndRecordsTheSegment)
{
    struct Case {
        float age;
        bool inside;
        float x, y;
        int segment;
    };
    // Ages are distances along the curve: 15 is 5 past the corner on segment 1; 25 is past the end
    // and -1 is before the start, and both are held at the nearer end and reported as outside.
    const Case cases[] = {
        {4.0f, true, 4.0f, 0.0f, 0},
        {15.0f, true, 10.0f, 5.0f, 1},
        {25.0f, false, 10.0f, 10.0f, 1},
        {-1.0f, false, 0.0f, 0.0f, 0},
    };
    const CurveTable table = Corner();
    for (const Case& c : cases) {
        IPR_PathPoint point(nullptr, CursorOn(&table));
        const auto p = ParticleAtSide(0.0f);
        p->Age() = c.age;
        EXPECT_EQ(point.Step(0.1f, *p), c.inside) << "age " << c.age;
        ExpectAt(p->position, c.x, c.y, "position");
        EXPECT_EQ(p->pathIndex, c.segment) << "age " << c.age;
    }
}

TEST(PathRoutines, IndexedPointTakesTheClampedSampleAndItsTangent)
{
    struct Case {
        int index;
        float side, x, y, vx, vy;
    };
    // Index 7 is clamped to the last sample and -3 to the first; the last row moves sample 0 by
    // side 0.5 x width 2 = 1 across its +x direction, to (0, -1).
    const Case cases[] = {
        {1, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f},
        {7, 0.0f, 10.0f, 10.0f, 0.0f, 1.0f},
        {-3, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {0, 0.5f, 0.0f, -1.0f, 1.0f, 0.0f},  // width 2 x side 0.5
    };
    const CurveTable table = Corner();
    const uint32_t width = 2;
    for (const Case& c : cases) {
        IPR_IndexedPathPoint point(&width, CursorOn(&table));
        const auto p = ParticleAtSide(c.side);
        p->pathIndex = c.index;
        EXPECT_TRUE(point.Step(0.0f, *p));
        ExpectAt(p->position, c.x, c.y, "position");
        ExpectAt(p->velocity, c.vx, c.vy, "velocity");
    }
}

// A table of 0 or 1 samples (or no table, or no cursor) has no segment: nothing is read past
// it, the walking routines end their particle and the tracker's lifetime is 0.
TEST(PathRoutines, CurvesWithoutASegmentNeverReadPastTheirTable)
{
    const std::vector<CurveTable> tables = {CurveTable{}, CurveTable{CurveSample{5, 6, 0, 1, 0, 0, 0, 0}}};
    for (const CurveTable& table : tables) {
        const auto p = ParticleAtSide(1.0f);
        // Index 3 lies past every sample of both tables.
        p->pathIndex = 3;
        IPR_PathTracker tracker(0.0f, {}, CursorOn(&table), 1.0f);
        EXPECT_FALSE(tracker.Step(1.0f, *p));
        EXPECT_EQ(tracker.Lifetime(), 0.0f);
        EXPECT_FALSE(IPR_IndexedPathPoint(nullptr, CursorOn(&table)).Step(0.0f, *p));
        IPR_PathPoint point(nullptr, CursorOn(&table));
        p->Age() = 0.0f;
        // Age 0 on a lone sample is that point, so only the one-sample table keeps the particle;
        // the empty one has no point at all.
        EXPECT_EQ(point.Step(0.0f, *p), table.size() == 1) << "a single sample is a point";
    }
    const auto p = ParticleAtSide(0.0f);
    // A cursor with no table and a missing cursor both end the particle for every routine.
    EXPECT_FALSE(IPR_PathTracker(0.0f, {}, CursorOn(nullptr), 1.0f).Step(1.0f, *p));
    EXPECT_FALSE(IPR_PathTracker(0.0f, {}, DS_SafePtr<CurveCursor>(), 1.0f).Step(1.0f, *p));
    EXPECT_FALSE(IPR_PathPoint(nullptr, DS_SafePtr<CurveCursor>()).Step(0.0f, *p));
    EXPECT_FALSE(IPR_IndexedPathPoint(nullptr, DS_SafePtr<CurveCursor>()).Step(0.0f, *p));
}

TEST(PathRoutines, ConstPathLivesAsLongAsThePathIsNow)
{
    ZQI_SmartPolyline path;
    path.samples = Corner();
    const float speed = 4.0f;
    IPR_ConstPath life(&speed, &path);
    const auto p = ParticleAtSide(0.0f);
    // Speed 4 for 5 s covers the full 20; reaching the end exactly still keeps the particle.
    EXPECT_TRUE(life.Step(5.0f, *p));  // 20 of 20
    EXPECT_FLOAT_EQ(p->Age(), 20.0f);
    path.samples.pop_back();
    // Removing the last sample leaves one segment of 10, which Lifetime picks up at once; the age
    // of 20 is then past it, so the next step ends the particle.
    EXPECT_FLOAT_EQ(life.Lifetime(), 10.0f) << "an edited path is read again";
    EXPECT_FALSE(life.Step(0.0f, *p));
    EXPECT_EQ(IPR_ConstPath(&speed, nullptr).Lifetime(), 0.0f);
}

}  // namespace
