#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "geometry/curves/curve_sample.h"
#include "geometry/curves/spline_math.h"

namespace {

// A table whose sample tangents are the directions of their outgoing segments (the last
// repeats the previous one), as a straight tessellation leaves them.
CurveTable MakeTable(const std::vector<D3DXVECTOR3>& points) {
  CurveTable table;
  float total = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    D3DXVECTOR3 t(1, 0, 0);
    if (points.size() > 1) {
      const size_t a = i + 1 < points.size() ? i : i - 1;
      t = geom::Normalize(points[a + 1] - points[a]);
    }
    AppendChainedSample(table, points[i], t, total);
  }
  return table;
}

void ExpectNear(const D3DXVECTOR3& v, float x, float y, float z = 0.0f) {
  EXPECT_NEAR(v.x, x, 1e-4f);
  EXPECT_NEAR(v.y, y, 1e-4f);
  EXPECT_NEAR(v.z, z, 1e-4f);
}

TEST(CurveTable, TwoSamplesLengthPointAtAndEnds) {
  const CurveTable table = MakeTable({{0, 0, 0}, {10, 0, 0}});
  EXPECT_FLOAT_EQ(CurveTableLength(table), 10.0f);
  D3DXVECTOR3 p, d;
  EXPECT_TRUE(CurveTablePointAt(table, 4.0f, 0.0f, &p, &d));
  ExpectNear(p, 4, 0);
  ExpectNear(d, 10, 0);  // the chord, not normalised
  EXPECT_FALSE(CurveTablePointAt(table, 12.0f, 0.0f, &p, &d));
  ExpectNear(p, 10, 0);
  EXPECT_FALSE(CurveTablePointAt(table, -1.0f, 0.0f, &p, &d));
  ExpectNear(p, 0, 0);
  ExpectNear(d, 1, 0);
}

TEST(CurveCursor, AdvanceStepsAcrossSegments) {
  // Segments of length 3, 4 and 7.
  const CurveTable table = MakeTable({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {10, 4, 0}});
  struct Case {
    float step;
    bool inside;
    int segment;
    float distance;
    float x, y;
  };
  const Case cases[] = {
      {5.0f, true, 1, 2.0f, 3, 2},     // crosses one segment
      {6.0f, true, 2, 4.0f, 7, 4},     // crosses the rest of segment 1
      {0.0f, true, 2, 4.0f, 7, 4},     // a zero step stays
      {100.0f, false, 2, 7.0f, 10, 4}, // past the end: clamped to the end point
  };
  CurveCursor cursor{&table, 0, 0.0f};
  for (const Case& c : cases) {
    D3DXVECTOR3 p, t;
    EXPECT_EQ(cursor.Advance(c.step, &p, &t), c.inside) << c.step;
    EXPECT_EQ(cursor.segment, c.segment) << c.step;
    EXPECT_FLOAT_EQ(cursor.distance, c.distance) << c.step;
    ExpectNear(p, c.x, c.y);
  }
  // One step over three segments lands in the last one.
  CurveCursor once{&table, 0, 0.0f};
  D3DXVECTOR3 p, t;
  EXPECT_TRUE(once.Advance(12.5f, &p, &t));
  EXPECT_EQ(once.segment, 2);
  EXPECT_FLOAT_EQ(once.distance, 5.5f);
  ExpectNear(p, 8.5f, 4);
  ExpectNear(t, 1, 0);
}

TEST(CurveCursor, LateralOffsetsLieOnTheNormalSide) {
  const CurveTable table = MakeTable({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 10, 0}});
  struct Case {
    float arc, lateral;
    float x, y;
  };
  const Case cases[] = {
      {5, 2, 5, -2},    // along +x the normal (ty, -tx) is -y
      {5, -2, 5, 2},
      {25, 2, 22, 5},   // along +y it is +x
      {25, -3, 17, 5},
  };
  for (const Case& c : cases) {
    CurveCursor cursor{&table, 0, 0.0f};
    D3DXVECTOR3 p;
    EXPECT_TRUE(cursor.SeekOffset(c.arc, c.lateral, &p, nullptr));  // the direction is optional
    ExpectNear(p, c.x, c.y);
  }
  CurveCursor cursor{&table, 0, 0.0f};
  D3DXVECTOR3 p, d;
  EXPECT_TRUE(cursor.AdvanceOffset(5.0f, 2.0f, &p, &d));
  ExpectNear(d, 10, 0);
}

TEST(CurveTable, NearestPointTiesKeepTheFirstSegment) {
  // (5, 5) is 5 away from both segments of the L.
  const CurveTable table = MakeTable({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  struct Case {
    D3DXVECTOR3 query;
    float x, y, dx, dy;
  };
  const Case cases[] = {
      {{5, 5, 0}, 5, 0, 1, 0},    // tie: the first segment
      {{9, 5, 0}, 10, 5, 0, 1},   // strictly closer to the second
      {{-3, -4, 0}, 0, 0, 1, 0},  // before the start: the start point
      {{14, 13, 0}, 10, 10, 0, 1},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 p, d;
    ASSERT_TRUE(CurveTableNearestPoint(table, c.query, &p, &d));
    ExpectNear(p, c.x, c.y);
    ExpectNear(d, c.dx, c.dy);
  }
  // A zero-length segment contributes its start point and a zero direction.
  const CurveTable repeated = MakeTable({{2, 2, 0}, {2, 2, 0}});
  D3DXVECTOR3 p, d;
  ASSERT_TRUE(CurveTableNearestPoint(repeated, D3DXVECTOR3(7, 7, 0), &p, &d));
  ExpectNear(p, 2, 2);
  ExpectNear(d, 0, 0);
  EXPECT_FALSE(CurveTableNearestPoint(MakeTable({{1, 1, 0}}), D3DXVECTOR3(0, 0, 0), &p, &d));
}

TEST(CurveCursor, ShortTables) {
  CurveTable one = MakeTable({{3, 4, 0}});
  one[0].tx = 0.0f;
  one[0].ty = 1.0f;
  CurveCursor cursor{&one, 0, 0.0f};
  D3DXVECTOR3 p, d;
  EXPECT_TRUE(cursor.SeekOffset(7.0f, 1.0f, &p, &d));
  ExpectNear(p, 3, 4);
  ExpectNear(d, 0, 1);
  EXPECT_FALSE(cursor.Advance(1.0f, &p, &d));
  EXPECT_FALSE(cursor.AdvanceOffset(1.0f, 0.0f, &p, &d));
  EXPECT_FLOAT_EQ(CurveTableLength(one), 0.0f);

  const CurveTable empty;
  CurveCursor none{&empty, 0, 0.0f};
  p = D3DXVECTOR3(9, 9, 9);
  EXPECT_FALSE(none.SeekOffset(1.0f, 0.0f, &p, nullptr));
  ExpectNear(p, 0, 0);
  EXPECT_FALSE(CurveTableTangentAt(empty, 0.0f, &d));
}

TEST(CurveCursor, ZeroLengthSegmentsGiveFinitePoints) {
  // Coincident points inside, at the start and at the end of the table.
  const std::vector<std::vector<D3DXVECTOR3>> tables = {
      {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 5, 0}},
      {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},  // total length 0
      {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}},
  };
  for (const auto& points : tables) {
    const CurveTable table = MakeTable(points);
    for (float step : {0.0f, 0.5f, 2.5f, 5.0f, 100.0f}) {
      CurveCursor cursor{&table, 0, 0.0f};
      for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 p, t, q, d;
        cursor.Advance(step, &p, &t);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(t.x) && std::isfinite(t.y));
        CurveCursor side = cursor;
        side.AdvanceOffset(0.0f, 1.5f, &q, &d);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(d.x));
      }
      D3DXVECTOR3 p, d;
      CurveTablePointAt(table, step, 1.0f, &p, &d);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      if (CurveTableTangentAt(table, step, &d)) {
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
      }
    }
  }
  // A curve of length 0 answers its first point.
  const CurveTable flat = MakeTable(tables[1]);
  CurveCursor cursor{&flat, 0, 0.0f};
  D3DXVECTOR3 p, t;
  cursor.Advance(3.0f, &p, &t);
  ExpectNear(p, 1, 1);
  // A step that lands exactly on a repeated point passes on to the next real segment.
  const CurveTable inner = MakeTable(tables[0]);
  CurveCursor at{&inner, 0, 0.0f};
  EXPECT_TRUE(at.Advance(5.0f, &p, &t));
  ExpectNear(p, 5, 0);
  EXPECT_TRUE(at.Advance(1.0f, &p, &t));
  ExpectNear(p, 5, 1);
}

TEST(CurveTable, TangentAtSearchesTheSegment) {
  const CurveTable table = MakeTable({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  struct Case {
    float arc;
    bool ok;
    float dx, dy;
  };
  const Case cases[] = {{5, true, 1, 0}, {15, true, 0, 1}, {25, true, -1, 0}, {99, true, -1, 0}, {-1, false, 0, 0}};
  for (const Case& c : cases) {
    D3DXVECTOR3 d(7, 7, 7);
    EXPECT_EQ(CurveTableTangentAt(table, c.arc, &d), c.ok) << c.arc;
    if (c.ok) {
      ExpectNear(d, c.dx, c.dy);
    }
  }
}

TEST(CurveTable, SegmentAndArcIterations) {
  const CurveTable table = MakeTable({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  std::vector<std::pair<float, float>> intervals;
  CurveTableForEachArcInterval(table, [&](const float& a, const float& b) { intervals.emplace_back(a, b); });
  ASSERT_EQ(intervals.size(), 2u);
  EXPECT_EQ(intervals[0], std::make_pair(0.0f, 3.0f));
  EXPECT_EQ(intervals[1], std::make_pair(3.0f, 7.0f));
  int segments = 0;
  CurveTableForEachSegment(table, [&](const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    EXPECT_FLOAT_EQ(geom::Length(b - a), table[segments].segmentLength);
    ++segments;
  });
  EXPECT_EQ(segments, 2);
  EXPECT_THROW(CurveTableForEachSegment(table, nullptr), std::bad_function_call);
  EXPECT_THROW(CurveTableForEachArcInterval(table, nullptr), std::bad_function_call);
}

}  // namespace
