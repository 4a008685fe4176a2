#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "geometry/offset/loop_line.h"

namespace {

void SetLoop(ZQI_LoopZerroLine& loop, const std::vector<D3DXVECTOR3>& points) {
  loop.SetPoints(static_cast<int>(points.size()), [&](int i) { return points[i]; });
}

TEST(LoopZerroLine, SquareWalkAndCorners) {
  ZQI_LoopZerroLine loop;
  SetLoop(loop, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  EXPECT_FLOAT_EQ(loop.TotalValue(), 40.0f);
  DS_SafePtr<ZQI_StripeTracer> tracer = loop.MakeTracer();
  ASSERT_TRUE(tracer);
  struct Case {
    float arc;
    float x, y, nx, ny;
  };
  const Case cases[] = {
      {45, 5, 0, 0, -1},   // wraps round the perimeter
      {-5, -5, 0, 0, -1},  // a negative remainder extends the first side backwards
      {10, 10, 0, 0, -1},  // a corner belongs to the side that ends there
      {15, 10, 5, 1, 0},
      {25, 5, 10, 0, 1},
      {35, 0, 5, -1, 0},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 p(9, 9, 9), n;
    ASSERT_TRUE(tracer->WalkAt(c.arc, 3.0f, &p, &n)) << c.arc;
    EXPECT_NEAR(p.x, c.x, 1e-5f) << c.arc;
    EXPECT_NEAR(p.y, c.y, 1e-5f) << c.arc;
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(n.x, c.nx, 1e-6f) << c.arc;
    EXPECT_NEAR(n.y, c.ny, 1e-6f) << c.arc;
  }
  uint32_t it = 0;
  std::vector<D3DXVECTOR3> points;
  D3DXVECTOR3 p(0, 0, 4);
  while (tracer->NextBasePoint(it, &p)) points.push_back(p);
  ASSERT_EQ(points.size(), 5u);
  EXPECT_EQ(points.back(), points.front());
  EXPECT_EQ(points[2], D3DXVECTOR3(10, 10, 4));  // z is left as the caller set it
  it = 0;
  EXPECT_FALSE(tracer->NextPositiveSidePoint(it, &p));
  EXPECT_FALSE(tracer->NextNegativeSidePoint(it, &p));
}

TEST(LoopZerroLine, EmptyAndDegenerateLoops) {
  ZQI_LoopZerroLine never;
  EXPECT_EQ(never.TotalValue(), 0.0f);
  D3DXVECTOR3 p, n;
  uint32_t it = 0;
  EXPECT_FALSE(never.MakeTracer()->WalkAt(3.0f, 0.0f, &p, &n));
  EXPECT_FALSE(never.MakeTracer()->NextBasePoint(it, &p));

  // All points in one place: length 0, every walk answers that point.
  ZQI_LoopZerroLine flat;
  SetLoop(flat, {{2, 3, 0}, {2, 3, 0}, {2, 3, 0}});
  EXPECT_EQ(flat.TotalValue(), 0.0f);
  ASSERT_TRUE(flat.MakeTracer()->WalkAt(7.0f, 0.0f, &p, &n));
  EXPECT_EQ(p, D3DXVECTOR3(2, 3, 0));

  // A repeated point gives a side of length 0 with a zero direction.
  ZQI_LoopZerroLine repeated;
  SetLoop(repeated, {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}});
  EXPECT_FLOAT_EQ(repeated.TotalValue(), 8.0f);
  EXPECT_EQ(repeated.Directions()[0].x, 0.0f);
  for (float arc : {0.0f, 1.0f, 4.0f, 6.0f, INFINITY, NAN}) {
    if (repeated.MakeTracer()->WalkAt(arc, 0.0f, &p, &n)) {
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << arc;
    }
  }
  EXPECT_THROW(repeated.SetPoints(2, nullptr), std::bad_function_call);
}

// A point function that throws part-way leaves the loop as it was: its tables never
// disagree in length, so the tracer reads only what is there.
TEST(LoopZerroLine, ThrowingPointFunctionLeavesTheLoopAsItWas) {
  ZQI_LoopZerroLine fresh;
  EXPECT_THROW(fresh.SetPoints(2, nullptr), std::bad_function_call);
  D3DXVECTOR3 p, n;
  uint32_t it = 0;
  EXPECT_EQ(fresh.TotalValue(), 0.0f);
  EXPECT_FALSE(fresh.MakeTracer()->WalkAt(1.0f, 0.0f, &p, &n));
  EXPECT_FALSE(fresh.MakeTracer()->NextBasePoint(it, &p));

  ZQI_LoopZerroLine square;
  SetLoop(square, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  const std::vector<D3DXVECTOR3> more = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  EXPECT_THROW(square.SetPoints(6,
                                [&](int i) {
                                  if (i >= 3) throw std::out_of_range("invalid vector subscript");
                                  return more[i];
                                }),
               std::out_of_range);
  EXPECT_EQ(square.Points().size(), 4u);
  EXPECT_FLOAT_EQ(square.TotalValue(), 40.0f);
  ASSERT_TRUE(square.MakeTracer()->WalkAt(35.0f, 0.0f, &p, &n));
  EXPECT_NEAR(p.x, 0.0f, 1e-5f);
  EXPECT_NEAR(p.y, 5.0f, 1e-5f);
}

}  // namespace
