/*
 * Exercises two control-point paths. SplinePath gives appended points handles and fills a sample
 * table on Rebuild. SmartPath<DX_SmartPnt> rebuilds either its control polygon or a spline
 * polyline and walks along it back and forth. Each test appends points and calls Rebuild before
 * reading samples, polyline, lengths or segments, then checks the results against hand-worked
 * numbers. Watchers added with AddControl count change notifications and are removed at the end of
 * their test, and the undo tests save and restore the point vector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/paths.h"

namespace {

// Counts each change notification it receives, so a test can check how many announcements an
// operation makes.
struct CountingControl : MediaControl {
  int calls = 0;
  void OnChanged(MediaControl*) override { ++calls; }
};

// Appends each position in order, passing null as the second argument, so points get the same
// handle rule as a manual append.
SplinePath MakeSplinePath(const std::vector<D3DXVECTOR3>& positions) {
  SplinePath path;
  for (const D3DXVECTOR3& p : positions) path.AppendPoint(DX_SmartPnt(p), nullptr);
  return path;
}

TEST(SplinePath, AppendAppliesTheHandleRuleAndNotifies) {
  SplinePath path;
  CountingControl watcher;
  path.AddControl(&watcher);
  path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(0, 0, 0)), nullptr);
  path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(3, 0, 0)), nullptr);
  DX_BSplinePnt* third = path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(3, 3, 0)), nullptr);
  EXPECT_EQ(watcher.calls, 3);
  ASSERT_EQ(path.PointCount(), 3);
  // Each append sets the new point's in handle to -0.33 times the chord from its predecessor, and
  // the first point's out handle to 0.33 times the first chord; point 1 keeps its out handle of
  // (3, 0, 0) times 0.33 after point 2 arrives.
  EXPECT_EQ(path.GetPoint(0)->outHandle.value, D3DXVECTOR3(3, 0, 0) * 0.33f);
  EXPECT_EQ(path.GetPoint(1)->inHandle.value, D3DXVECTOR3(3, 0, 0) * -0.33f);
  EXPECT_EQ(path.GetPoint(1)->outHandle.value, D3DXVECTOR3(3, 0, 0) * 0.33f);
  EXPECT_EQ(third->inHandle.value, D3DXVECTOR3(0, 3, 0) * -0.33f);
  // The undo snapshot holds one entry per point now in the path.
  EXPECT_EQ(path.undo.Snapshot().size(), 3u);
  // With a default point at index 0, the call returns the last point and leaves the count at 3; on
  // an empty path it returns null.
  EXPECT_EQ(path.InsertPoint(0, DX_SmartPnt(), nullptr), third);  // inserts nothing
  EXPECT_EQ(path.PointCount(), 3);
  EXPECT_EQ(SplinePath().InsertPoint(0, DX_SmartPnt(), nullptr), nullptr);
  EXPECT_THROW(path.GetPoint(3), std::out_of_range);
  path.RemoveControl(&watcher);
}

TEST(SplinePath, SampleCounts) {
  struct Case {
    std::vector<D3DXVECTOR3> points;
    size_t samples;
  };
  // 20 steps per span with shared ends: one span gives 1 + 20 = 21 samples and two give 1 + 40 =
  // 41, while a lone point gives a single sample.
  const Case cases[] = {{{}, 0}, {{{2, 3, 0}}, 1}, {{{0, 0, 0}, {10, 0, 0}}, 21}, {{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, 41}};
  for (const Case& c : cases) {
    SplinePath path = MakeSplinePath(c.points);
    path.Rebuild();
    EXPECT_EQ(path.samples.size(), c.samples);
  }
  SplinePath one = MakeSplinePath({{2, 3, 0}});
  one.Rebuild();
  EXPECT_EQ(one.samples[0].tx, 1.0f);
}

TEST(SplinePath, ReversedPathHasTheSameLength) {
  SplinePath path = MakeSplinePath({{0, 0, 0}, {10, 2, 0}, {14, 12, 0}, {3, 20, 0}});
  path.Rebuild();
  const float forward = path.Length();
  EXPECT_FLOAT_EQ(forward, path.totalLength);
  // With 100 steps, the reversed and forward tables must agree in length, and the reversed one
  // must start where the forward one ends.
  const CurveTable reversed = path.Tessellate(100, true);
  const CurveTable fine = path.Tessellate(100, false);
  EXPECT_NEAR(CurveTableLength(reversed), CurveTableLength(fine), 1e-3f);
  EXPECT_NEAR(reversed.front().x, fine.back().x, 1e-4f);
  EXPECT_NEAR(reversed.front().y, fine.back().y, 1e-4f);
  int segments = 0;
  path.ForEachSegment([&](const D3DXVECTOR3&, const D3DXVECTOR3&) { ++segments; });
  // Three spans at 20 steps each give 60 segments.
  EXPECT_EQ(segments, 60);
}

TEST(PathCtrlPoints, PolylineRebuild) {
  SmartPath<DX_SmartPnt> path;
  for (float x : {0.0f, 10.0f}) path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(x, 0, 1)), nullptr);
  // Mode 1 selects the spline polyline; with only two points, Rebuild keeps the two control points
  // and leaves samples empty.
  path.mode.value = 1;
  path.Rebuild();
  ASSERT_EQ(path.polyline.size(), 2u);  // the spline needs more than two points
  EXPECT_EQ(path.polyline[1], D3DXVECTOR3(10, 0, 1));
  EXPECT_TRUE(path.samples.empty());
  path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(10, 10, 1)), nullptr);
  path.Rebuild();
  // With three points, the spline polyline has 100 vertices and its z is 0, although every control
  // point has z = 1.
  ASSERT_EQ(path.polyline.size(), 100u);
  EXPECT_EQ(path.polyline.back().z, 0.0f);
  // Mode 0 makes the polyline the control points themselves, three vertices and two segments.
  path.mode.value = 0;
  path.Rebuild();
  EXPECT_EQ(path.polyline.size(), 3u);
  int segments = 0;
  path.ForEachSegment([&](const D3DXVECTOR3&, const D3DXVECTOR3&) { ++segments; });
  EXPECT_EQ(segments, 2);
  // For this path type, the insert call throws an int.
  EXPECT_THROW(path.InsertPoint(0, DX_SmartPnt(), nullptr), int);
}

TEST(PathCtrlPoints, CopiesSharePointObjects) {
  SmartPath<DX_SmartPnt> path;
  path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(1, 1, 0)), nullptr);
  // The copy holds the same point objects, so a change made through it shows in the original, yet
  // it carries only its own undo control.
  SmartPath<DX_SmartPnt> copy(path);
  copy.GetPoint(0)->Set(D3DXVECTOR3(5, 5, 0), nullptr);
  EXPECT_EQ(path.GetPoint(0)->value, D3DXVECTOR3(5, 5, 0));
  EXPECT_EQ(copy.ControlCount(), 1u);  // only its own undo control
}

TEST(PathCtrlPoints, WalkerGoesBackAndForth) {
  SmartPath<DX_SmartPnt> path;
  for (float x : {0.0f, 10.0f}) path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(x, 0, 0)), nullptr);
  path.Rebuild();
  struct Case {
    float step;
    float x;
    bool forward;
  };
  // Cumulative 4, 12, 25, 45: out, back, out again, and a whole trip later the same place.
  const Case cases[] = {{4, 4, true}, {8, 8, false}, {13, 5, true}, {20, 5, true}};
  // travelled is cumulative, and a round trip on the 10-long polyline is 20: a total of 12 gives
  // 20 - 12 = 8 heading back, and 25 and 45 both reduce to 5 heading out.
  for (const Case& c : cases) {
    path.walker.travelled += c.step;
    D3DXVECTOR3 p(9, 9, 9);
    path.MoveAlongPolyline(p);
    EXPECT_NEAR(p.x, c.x, 1e-3f) << c.step;
    EXPECT_EQ(path.walker.forward, c.forward) << c.step;
  }
  // An enormous distance is answered at once, on the polyline.
  path.walker.travelled += 1e30f;
  D3DXVECTOR3 p;
  path.MoveAlongPolyline(p);
  EXPECT_GE(p.x, 0.0f);
  EXPECT_LE(p.x, 10.0f);
}

TEST(PathCtrlPoints, WalkerOnDegeneratePolylines) {
  struct Case {
    std::vector<D3DXVECTOR3> points;
    float x;
  };
  // Expected x for travelled = 6: on the 4-long case that is 4 out and 2 back, giving 2.
  const Case cases[] = {
      {{}, 9},                                    // nothing to walk: untouched
      {{{2, 0, 0}}, 2},                           // one point
      {{{3, 0, 0}, {3, 0, 0}, {3, 0, 0}}, 3},     // length 0: the first point
      {{{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}}, 2},  // repeated points inside
  };
  for (const Case& c : cases) {
    SmartPath<DX_SmartPnt> path;
    path.polyline = c.points;
    // NaN, infinite and huge steps pile up in travelled, yet the point must still come out finite.
    for (float step : {0.0f, 6.0f, NAN, INFINITY, 1e30f}) {
      path.walker.travelled += step;
      D3DXVECTOR3 p(9, 9, 9);
      path.MoveAlongPolyline(p);
      EXPECT_TRUE(std::isfinite(p.x));
    }
    // Resets the walker so the last check starts from a distance of exactly 6.
    path.walker = {};
    path.walker.travelled = 6.0f;
    D3DXVECTOR3 p(9, 9, 9);
    path.MoveAlongPolyline(p);
    EXPECT_NEAR(p.x, c.x, 1e-5f);
  }
}

TEST(PathUndo, UndoAndRedoExchangeThePointVector) {
  SmartPath<DX_SmartPnt> path;
  CountingControl watcher;
  path.AddControl(&watcher);
  path.undo.Undo();  // nothing to undo, still announced
  EXPECT_EQ(watcher.calls, 1);
  path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(1, 0, 0)), nullptr);
  // PushState records the one-point vector; Undo restores it and Redo brings back the two-point
  // vector.
  path.undo.PushState();
  path.AppendPoint(DX_SmartPnt(D3DXVECTOR3(2, 0, 0)), nullptr);
  path.undo.Undo();
  EXPECT_EQ(path.PointCount(), 1);
  path.undo.Redo();
  EXPECT_EQ(path.PointCount(), 2);
  EXPECT_EQ(path.undo.Snapshot().size(), 2u);
  // The history keeps at most 20 states, so 25 pushes leave 20.
  for (int i = 0; i < 25; ++i) path.undo.PushState();
  EXPECT_EQ(path.undo.HistorySize(), 20u);
  path.RemoveControl(&watcher);
}

}  // namespace
