#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/spline_math.h"

namespace {

TEST(NaturalCubicSpline, InterpolatesItsKnotsAndExtendsTheEndPieces) {
  const double xs[] = {0, 1, 2.5, 4, 7};
  const double ys[] = {1, -2, 3, 0.5, 2};
  NaturalCubicSpline spline;
  EXPECT_TRUE(std::isnan(spline.Evaluate(1.0)));
  spline.Solve(xs, ys, 5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(spline.Evaluate(xs[i]), ys[i], 1e-9) << i;
  // Linear data is reproduced exactly, inside and outside the knots.
  const double line[] = {1, 3, 6, 9, 15};
  spline.Solve(xs, line, 5);
  for (double t : {-2.0, 0.5, 3.0, 6.0, 9.0}) EXPECT_NEAR(spline.Evaluate(t), 2 * t + 1, 1e-9) << t;
  // Outside, the first and last pieces continue smoothly (value and slope agree at the knot).
  spline.Solve(xs, ys, 5);
  const double eps = 1e-6;
  EXPECT_NEAR((spline.Evaluate(0.0) - spline.Evaluate(-eps)) / eps, (spline.Evaluate(eps) - spline.Evaluate(0.0)) / eps,
              1e-4);
  EXPECT_NEAR((spline.Evaluate(7.0) - spline.Evaluate(7.0 - eps)) / eps,
              (spline.Evaluate(7.0 + eps) - spline.Evaluate(7.0)) / eps, 1e-4);
}

// Knot values alone do not pin the solve down (any second derivatives interpolate): the
// coefficients are checked against ones worked out by hand. Only the first knot has a zero
// second derivative; the last keeps the value its row gives.
TEST(NaturalCubicSpline, CoefficientsOfThreeKnots) {
  const double xs[] = {0, 1, 2};
  const double ys[] = {0, 1, 0};
  NaturalCubicSpline spline;
  spline.Solve(xs, ys, 3);
  const std::vector<NaturalCubicSpline::Knot>& k = spline.Knots();
  ASSERT_EQ(k.size(), 3u);
  const double expected[3][4] = {{0, 0, 0, 0}, {1, 0.2, -2.4, -2.4}, {0, -2.2, -2.4, 0}};  // a, b, c, d
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(k[i].a, expected[i][0], 1e-12) << i;
    EXPECT_NEAR(k[i].c, expected[i][2], 1e-12) << i;
    EXPECT_EQ(k[i].x, xs[i]);
    if (i == 0) continue;  // knot 0 holds only a, c and x
    EXPECT_NEAR(k[i].b, expected[i][1], 1e-12) << i;
    EXPECT_NEAR(k[i].d, expected[i][3], 1e-12) << i;
  }
  struct Case {
    double t, value;
  };
  const Case cases[] = {{0.5, 0.65}, {1.5, 0.8}, {-1.0, -1.0}, {3.0, -3.4}};
  for (const Case& c : cases) EXPECT_NEAR(spline.Evaluate(c.t), c.value, 1e-12) << c.t;
}

TEST(NaturalCubicSpline, FewKnotsStayFinite) {
  const double xs[] = {0, 2};
  const double ys[] = {1, 5};
  NaturalCubicSpline spline;
  spline.Solve(xs, ys, 2);
  EXPECT_NEAR(spline.Evaluate(1.0), 3.0, 1e-12);
  spline.Solve(xs, ys, 1);
  EXPECT_EQ(spline.Evaluate(4.0), 1.0);
  spline.Solve(xs, ys, 0);
  EXPECT_TRUE(std::isnan(spline.Evaluate(0.0)));
}

TEST(ParametricSpline2D, EndsAndSampleCounts) {
  struct Case {
    std::vector<std::pair<float, float>> knots;
    size_t samples;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 1}, {2, 2}}, 100},          // the last step rounds past the end
      {{{0, 0}, {4, 1}, {2, 5}, {-1, 3}}, 101},
      {{{3, 3}}, 1},                            // a single knot does not step for ever
  };
  for (const Case& c : cases) {
    ParametricSpline2D spline;
    for (auto [x, y] : c.knots) spline.AddKnot(x, y);
    spline.Solve();
    std::vector<D3DXVECTOR3> out;
    spline.SampleInto(out);
    EXPECT_EQ(out.size(), c.samples);
    const D3DXVECTOR3 first = spline.PointAt(0.0f), last = spline.PointAt(1.0f);
    EXPECT_NEAR(first.x, c.knots.front().first, 1e-5f);
    EXPECT_NEAR(first.y, c.knots.front().second, 1e-5f);
    EXPECT_NEAR(last.x, c.knots.back().first, 1e-5f);
    EXPECT_NEAR(last.y, c.knots.back().second, 1e-5f);
  }
  // Collinear knots sample onto their line.
  ParametricSpline2D line;
  line.AddKnot(0, 0);
  line.AddKnot(1, 1);
  line.AddKnot(2, 2);
  line.Solve();
  std::vector<D3DXVECTOR3> out;
  line.SampleInto(out);
  for (const D3DXVECTOR3& p : out) EXPECT_NEAR(p.x, p.y, 1e-5f);
}

TEST(SampleCubicBezier, CountsAndSharedEnds) {
  std::vector<D3DXVECTOR3> pos, der;
  const D3DXVECTOR3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 0), p3(4, 0, 0);
  SampleCubicBezier(pos, der, p0, p1, p2, p3, 20);
  ASSERT_EQ(pos.size(), 21u);
  EXPECT_EQ(pos.front(), p0);
  EXPECT_EQ(pos.back(), p3);
  EXPECT_EQ(der.front(), (p1 - p0) * 3.0f);
  // A segment starting where the last ended does not repeat the point.
  SampleCubicBezier(pos, der, p3, D3DXVECTOR3(5, -1, 0), D3DXVECTOR3(6, -1, 0), D3DXVECTOR3(7, 0, 0), 20);
  EXPECT_EQ(pos.size(), 41u);
  EXPECT_EQ(der.size(), 41u);
  // No steps: the start point alone, or nothing after a repeated start.
  std::vector<D3DXVECTOR3> a, b;
  SampleCubicBezier(a, b, p0, p1, p2, p3, 0);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], p0);
  SampleCubicBezier(a, b, p0, p1, p2, p3, 0);
  EXPECT_EQ(a.size(), 1u);
}

std::vector<BSplineChainPoint> Chain() {
  return {{{0, 0, 0}, {3, 0, 0}, {0, 0, 0}},
          {{10, 0, 0}, {3, 3, 0}, {-3, -3, 0}},
          {{10, 10, 0}, {0, 0, 0}, {0, -3, 0}}};
}

TEST(BSplineChain, SampleCountsAndLengths) {
  float total = -1.0f;
  const CurveTable table = TessellateBSplineChain(Chain(), 20, false, total);
  ASSERT_EQ(table.size(), 41u);
  EXPECT_EQ(table.back().segmentLength, 0.0f);
  EXPECT_EQ(table.back().arcEnd, 0.0f);
  EXPECT_FLOAT_EQ(table[39].arcEnd, total);
  EXPECT_FLOAT_EQ(CurveTableLength(table), total);
  EXPECT_GT(total, 20.0f);  // longer than the chords
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    const D3DXVECTOR3 d(table[i + 1].x - table[i].x, table[i + 1].y - table[i].y, 0);
    EXPECT_FLOAT_EQ(table[i].segmentLength, geom::Length(d));
    EXPECT_NEAR(std::hypot(table[i].tx, table[i].ty), 1.0f, 1e-5f);
  }
}

TEST(BSplineChain, ReversedChainHasTheSameLength) {
  float forward = 0.0f, backward = 0.0f;
  const CurveTable a = TessellateBSplineChain(Chain(), 20, false, forward);
  const CurveTable b = TessellateBSplineChain(Chain(), 20, true, backward);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NEAR(forward, backward, 1e-3f);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[b.size() - 1 - i].x, 1e-4f);
    EXPECT_NEAR(a[i].y, b[b.size() - 1 - i].y, 1e-4f);
  }
}

TEST(BSplineChain, ShortChains) {
  float total = 5.0f;
  EXPECT_TRUE(TessellateBSplineChain({}, 20, false, total).empty());
  EXPECT_EQ(total, 0.0f);
  const CurveTable one = TessellateBSplineChain({{{2, 3, 0}, {1, 1, 0}, {1, 1, 0}}}, 20, false, total);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].tx, 1.0f);
  EXPECT_EQ(one[0].segmentLength, 0.0f);
  // Coincident points with zero handles: zero derivatives give zero tangents, not NaN.
  const CurveTable flat =
      TessellateBSplineChain({{{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}, {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}}}, 4, false, total);
  for (const CurveSample& s : flat) EXPECT_FALSE(std::isnan(s.tx) || std::isnan(s.ty));
  EXPECT_EQ(total, 0.0f);
}

TEST(PolylineTessellation, SmoothedTangentsAndLengths) {
  const CurveTable table = TessellatePolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  ASSERT_EQ(table.size(), 3u);
  const float h = std::sqrt(0.5f);
  const float expected[3][4] = {{1, 0, 10, 10}, {h, h, 10, 20}, {0, 1, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(table[i].tx, expected[i][0], 1e-6f) << i;
    EXPECT_NEAR(table[i].ty, expected[i][1], 1e-6f) << i;
    EXPECT_FLOAT_EQ(table[i].segmentLength, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(table[i].arcEnd, expected[i][3]) << i;
  }
  EXPECT_FLOAT_EQ(CurveTableLength(table), 20.0f);
  // Equal consecutive points: no division by a zero length.
  const CurveTable repeated = TessellatePolyline({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}});
  for (const CurveSample& s : repeated) EXPECT_FALSE(std::isnan(s.tx) || std::isnan(s.ty));
  EXPECT_FLOAT_EQ(CurveTableLength(repeated), 5.0f);
}

TEST(CubicSplineTessellation, SampleCounts) {
  EXPECT_EQ(TessellateCubicSpline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 20).size(), 81u);
  EXPECT_EQ(TessellateCubicSpline({{0, 0, 0}, {4, 0, 0}}, 20).size(), 2u);
  const CurveTable table = TessellateCubicSpline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, 10);
  ASSERT_EQ(table.size(), 31u);
  EXPECT_EQ(table.front().x, 0.0f);
  EXPECT_NEAR(table.back().x, 4.0f, 1e-5f);
  EXPECT_NEAR(table.back().y, 4.0f, 1e-5f);
}

}  // namespace
