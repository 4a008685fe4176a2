#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/offset/onion_offseter.h"
#include "geometry/offset/offset_test_util.h"

using offset_test::Pt;
using offset_test::SetLine;

namespace {

// The makers keep x and y only: this z must not show anywhere.
constexpr float kDroppedZ = 7.0f;

TEST(OnionOffseter, BaseLineMergesShortAndStraightPieces) {
  struct Case {
    const char* name;
    std::vector<Pt> points;
    std::vector<Pt> expectedStarts;  // segment starts, then the end of the last segment
  };
  const Case cases[] = {
      {"short first piece", {{0, 0}, {0.5f, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
      {"collinear middle point", {{0, 0}, {5, 0}, {10, 0}, {15, 0}}, {{0, 0}, {5, 0}, {15, 0}}},
      {"doubling back", {{0, 0}, {10, 0}, {5, 0}, {5, 5}}, {{0, 0}, {10, 0}, {5, 5}}},
      {"reversal kept when last", {{0, 0}, {10, 0}, {5, 0}}, {{0, 0}, {10, 0}, {5, 0}}},
  };
  for (const Case& c : cases) {
    ZQI_OnionOffseter maker;
    SetLine(maker, c.points, kDroppedZ);
    maker.Build(2.0f);
    ASSERT_FALSE(maker.PositiveRings().empty()) << c.name;
    const std::vector<OutlineSegment>& base = maker.PositiveRings().front().outline;
    ASSERT_EQ(base.size() + 1, c.expectedStarts.size()) << c.name;
    for (size_t i = 0; i < base.size(); ++i) {
      EXPECT_FLOAT_EQ(base[i].start.x, c.expectedStarts[i].x) << c.name << i;
      EXPECT_FLOAT_EQ(base[i].start.y, c.expectedStarts[i].y) << c.name << i;
    }
    const OutlineSegment& last = base.back();
    EXPECT_NEAR(last.start.x + last.direction.x * last.length, c.expectedStarts.back().x, 1e-5f) << c.name;
    EXPECT_NEAR(last.start.y + last.direction.y * last.length, c.expectedStarts.back().y, 1e-5f) << c.name;
  }
}

TEST(OnionOffseter, StraightJointsKeepTheRingsAlongTheLine) {
  // A point where the line goes straight on must neither cut the offset rings short nor,
  // where the two unit directions differ only by rounding (41 / 41 is not quite 1), send
  // the joint along the line.
  const std::vector<std::vector<Pt>> lines = {
      {{0, 0}, {5, 0}, {10, 0}, {15, 0}}, {{0, 0}, {7.5f, 0}, {15, 0}}, {{0, 0}, {41, 0}, {100, 0}}};
  for (const std::vector<Pt>& line : lines) {
    const float length = line.back().x;
    ZQI_OnionOffseter maker;
    SetLine(maker, line, kDroppedZ);
    maker.Build(2.0f);
    for (const std::vector<OnionRing>* side : {&maker.PositiveRings(), &maker.NegativeRings()}) {
      ASSERT_FALSE(side->empty());
      const std::vector<OutlineSegment>& ring = side->back().outline;
      ASSERT_FALSE(ring.empty());
      EXPECT_EQ(side->back().remaining, 0.0f);
      EXPECT_NEAR(ring.back().arcEnd, length, 1e-4f) << length;
    }
    ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
    for (float arc : {3.0f, length - 3.0f}) {
      for (float lateral : {2.0f, -2.0f}) {
        D3DXVECTOR3 p;
        ASSERT_TRUE(tracer.WalkAt(arc, lateral, &p, nullptr));
        EXPECT_NEAR(p.x, arc, 1e-4f) << length << " at " << arc << ", " << lateral;
        EXPECT_NEAR(p.y, -lateral, 1e-4f) << length << " at " << arc << ", " << lateral;
      }
    }
  }
}

TEST(OnionOffseter, StraightLineRingsAndHalfWayPoint) {
  ZQI_OnionOffseter maker;
  SetLine(maker, {{0, 0}, {10, 0}}, kDroppedZ);
  maker.Build(2.0f);
  ASSERT_EQ(maker.PositiveRings().size(), 2u);
  EXPECT_EQ(maker.PositiveRings()[0].remaining, 2.0f);
  EXPECT_EQ(maker.PositiveRings()[1].remaining, 0.0f);
  EXPECT_FLOAT_EQ(maker.PositiveRings()[1].outline[0].start.y, -2.0f);
  EXPECT_FLOAT_EQ(maker.TotalValue(), 10.0f);
  ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
  D3DXVECTOR3 p, n;
  ASSERT_TRUE(tracer.WalkAt(5.0f, 1.0f, &p, &n));
  EXPECT_NEAR(p.x, 5.0f, 1e-5f);
  EXPECT_NEAR(p.y, -1.0f, 1e-5f);
  ASSERT_TRUE(tracer.WalkAt(5.0f, -1.5f, &p, nullptr));
  EXPECT_NEAR(p.x, 5.0f, 1e-5f);
  EXPECT_NEAR(p.y, 1.5f, 1e-5f);
  EXPECT_FALSE(tracer.WalkAt(5.0f, 2.5f, &p, nullptr));  // beyond the build distance
  EXPECT_FALSE(tracer.WalkAt(5.0f, -2.5f, &p, nullptr));
}

TEST(OnionOffseter, RightAngleConvexCornerFansOut) {
  ZQI_OnionOffseter maker;
  SetLine(maker, {{0, 0}, {10, 0}, {10, 10}}, kDroppedZ);
  maker.Build(3.0f);
  // The positive side is convex at the corner: two edge normals and one fan vertex
  // spread the corner into two segments.
  ASSERT_EQ(maker.PositiveRings().size(), 2u);
  const std::vector<OutlineSegment>& ring = maker.PositiveRings()[1].outline;
  ASSERT_EQ(ring.size(), 4u);
  const float h = 3.0f * std::sqrt(0.5f);
  EXPECT_NEAR(ring[2].start.x, 10.0f + h, 1e-4f);
  EXPECT_NEAR(ring[2].start.y, -h, 1e-4f);
  ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
  uint32_t it = 0;
  D3DXVECTOR3 p;
  int count = 0;
  while (tracer.NextPositiveSidePoint(it, &p)) ++count;
  EXPECT_EQ(count, 4);  // one point per segment: the start of the last is not given
  // The reflex side cuts the corner: one segment each way.
  ASSERT_EQ(maker.NegativeRings().size(), 2u);
  EXPECT_EQ(maker.NegativeRings()[1].outline.size(), 2u);
  EXPECT_NEAR(maker.NegativeRings()[1].outline[1].start.x, 7.0f, 1e-4f);
  EXPECT_NEAR(maker.NegativeRings()[1].outline[1].start.y, 3.0f, 1e-4f);
}

TEST(OnionTracer, BasePointsOfThreeSegments) {
  ZQI_OnionOffseter maker;
  SetLine(maker, {{0, 0}, {10, 0}, {10, 10}, {20, 10}}, kDroppedZ);
  maker.Build(1.0f);
  ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
  const float expected[][2] = {{0, 0}, {10, 0}, {20, 10}};
  uint32_t it = 0;
  D3DXVECTOR3 p;
  for (const auto& e : expected) {
    ASSERT_TRUE(tracer.NextBasePoint(it, &p));
    EXPECT_FLOAT_EQ(p.x, e[0]);
    EXPECT_FLOAT_EQ(p.y, e[1]);
  }
  EXPECT_FALSE(tracer.NextBasePoint(it, &p));
  EXPECT_EQ(it, 3u);
}

// For straight and L-shaped base lines, a walked point lies at the asked distance from
// the base line, on the asked side, wherever it is not near a corner.
TEST(OnionTracer, WalkedPointsLieAtTheOffsetDistance) {
  struct Case {
    const char* name;
    std::vector<Pt> line;
    std::vector<std::pair<float, float>> arcRanges;  // away from corners
  };
  const Case cases[] = {
      {"straight", {{0, 0}, {40, 0}}, {{0, 40}}},
      {"straight, oblique", {{5, -3}, {29, 29}}, {{0, 40}}},
      {"straight with a collinear joint", {{0, 0}, {20, 0}, {40, 0}}, {{0, 40}}},
      {"L turning one way", {{0, 0}, {30, 0}, {30, 30}}, {{0, 15}, {45, 60}}},
      {"L turning the other way", {{0, 0}, {30, 0}, {30, -30}}, {{0, 15}, {45, 60}}},
      {"oblique L", {{0, 0}, {24, 18}, {6, 42}}, {{0, 15}, {45, 60}}},
  };
  const float build = 5.0f;
  crt::srand(8);
  for (const Case& c : cases) {
    ZQI_OnionOffseter maker;
    SetLine(maker, c.line, kDroppedZ);
    maker.Build(build);
    ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
    for (const auto& [lo, hi] : c.arcRanges) {
      for (int k = 0; k < 200; ++k) {
        const float arc = offset_test::Uniform(lo, hi);
        const float d = offset_test::Uniform(-build, build);
        D3DXVECTOR3 p;
        ASSERT_TRUE(tracer.WalkAt(arc, d, &p, nullptr)) << c.name << " arc " << arc << " d " << d;
        const double signedDistance = offset_test::SignedDistance(c.line, p.x, p.y);
        EXPECT_NEAR(signedDistance, d, 1e-3) << c.name << " arc " << arc << " d " << d;
      }
    }
    // At zero offset the walk follows the base line itself, corners included.
    for (float arc = 0.0f; arc <= maker.TotalValue(); arc += 1.0f) {
      D3DXVECTOR3 p;
      ASSERT_TRUE(tracer.WalkAt(arc, 0.0f, &p, nullptr));
      EXPECT_NEAR(offset_test::SignedDistance(c.line, p.x, p.y), 0.0, 1e-4) << c.name << " arc " << arc;
    }
  }
}

TEST(OnionOutline, PointAtArcLengthFindsTheFirstSegmentReachingIt) {
  // Three segments of 10, 5 and 6 ending at arc lengths 10, 15 and 21; the end segments
  // carry on past the outline's ends.
  std::vector<OutlineSegment> outline;
  ASSERT_TRUE(onion::AddSegment(outline, {0, 0}, {10, 0}, false));
  ASSERT_TRUE(onion::AddSegment(outline, {10, 0}, {10, 5}, false));
  ASSERT_TRUE(onion::AddSegment(outline, {10, 5}, {4, 5}, true));
  const float inf = INFINITY;
  struct Case {
    float x;
    D3DXVECTOR3 point, normal;
  };
  const Case cases[] = {
      {-3.0f, {-3, 0, 0}, {0, 1, 0}},  {0.0f, {0, 0, 0}, {0, 1, 0}},   {10.0f, {10, 0, 0}, {0, 1, 0}},
      {12.0f, {10, 2, 0}, {-1, 0, 0}}, {15.0f, {10, 5, 0}, {-1, 0, 0}}, {18.0f, {7, 5, 0}, {0, -1, 0}},
      {30.0f, {-5, 5, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    D3DXVECTOR3 point, normal;
    ASSERT_TRUE(onion::PointOnOutline(outline, c.x, &point, &normal)) << c.x;
    EXPECT_NEAR(point.x, c.point.x, 1e-4f) << c.x;
    EXPECT_NEAR(point.y, c.point.y, 1e-4f) << c.x;
    EXPECT_NEAR(normal.x, c.normal.x, 1e-6f) << c.x;
    EXPECT_NEAR(normal.y, c.normal.y, 1e-6f) << c.x;
  }
  // Before every start goes along the first segment; past every end, and a NaN, along the last.
  D3DXVECTOR3 point, normal;
  ASSERT_TRUE(onion::PointOnOutline(outline, -inf, &point, &normal));
  EXPECT_EQ(point.x, -inf);
  EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
  ASSERT_TRUE(onion::PointOnOutline(outline, inf, &point, &normal));
  EXPECT_EQ(point.x, -inf);
  EXPECT_NEAR(normal.y, -1.0f, 1e-6f);
  ASSERT_TRUE(onion::PointOnOutline(outline, NAN, &point, &normal));
  EXPECT_TRUE(std::isnan(point.x));
  EXPECT_NEAR(normal.y, -1.0f, 1e-6f);
  EXPECT_FALSE(onion::PointOnOutline({}, 1.0f, &point, &normal));
}

TEST(OnionOffseter, DegenerateInputGivesNoRings) {
  const std::vector<std::vector<Pt>> inputs = {
      {},
      {{1, 1}},
      {{0, 0}, {0.5f, 0.5f}},
      {{0, 0}, {0, 0}, {0, 0}},
      {{0, 0}, {0.3f, 0}, {0.6f, 0}, {0.9f, 0}},
  };
  for (const auto& line : inputs) {
    for (float distance : {5.0f, 0.0f, -1.0f, NAN, INFINITY}) {
      ZQI_OnionOffseter maker;
      SetLine(maker, line, kDroppedZ);
      maker.Build(distance);
      EXPECT_TRUE(maker.PositiveRings().empty());
      EXPECT_TRUE(maker.NegativeRings().empty());
      EXPECT_EQ(maker.TotalValue(), 0.0f);
      ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
      D3DXVECTOR3 p;
      uint32_t it = 0;
      EXPECT_FALSE(tracer.WalkAt(0.0f, 1.0f, &p, &p));
      EXPECT_FALSE(tracer.WalkAt(0.0f, -1.0f, &p, &p));
      EXPECT_FALSE(tracer.NextBasePoint(it, &p));
      EXPECT_FALSE(tracer.NextPositiveSidePoint(it, &p));
      EXPECT_FALSE(tracer.NextNegativeSidePoint(it, &p));
    }
  }
}

TEST(OnionOffseter, DistanceZeroOrLessRecordsOnlyTheBase) {
  ZQI_OnionOffseter maker;
  SetLine(maker, {{0, 0}, {10, 0}, {10, 10}}, kDroppedZ);
  for (float distance : {0.0f, -3.0f, NAN}) {
    maker.Build(distance);
    EXPECT_EQ(maker.PositiveRings().size(), 1u);
    EXPECT_EQ(maker.NegativeRings().size(), 1u);
    EXPECT_FLOAT_EQ(maker.TotalValue(), 20.0f);
  }
}

TEST(OnionOffseter, NarrowTurnCollapsesTheInnerSide) {
  // A U whose arms are 8 apart: the inner side meets itself at offset 4.
  ZQI_OnionOffseter maker;
  SetLine(maker, {{0, 0}, {30, 0}, {30, 8}, {0, 8}}, kDroppedZ);
  maker.Build(6.0f);
  const std::vector<OnionRing>& inner = maker.NegativeRings();
  ASSERT_GE(inner.size(), 2u);
  for (size_t i = 1; i < inner.size(); ++i) EXPECT_LT(inner[i].remaining, inner[i - 1].remaining);
  ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
  D3DXVECTOR3 p;
  // Before the collapse, the middle of the first arm is still offset straight inwards.
  ASSERT_TRUE(tracer.WalkAt(8.0f, -2.0f, &p, nullptr));
  EXPECT_NEAR(p.y, 2.0f, 0.2f);
}

// Random polylines, many with repeated and nearly repeated points: building and walking
// must end, and whatever is answered must be finite.
TEST(OnionOffseter, RandomPolylinesEndAndStayFinite) {
  crt::srand(1234);
  for (int round = 0; round < 60; ++round) {
    const int count = 2 + crt::rand() % 40;
    const std::vector<Pt> line = offset_test::RandomLine(count, 5, 0.5f);
    ZQI_OnionOffseter maker;
    SetLine(maker, line, kDroppedZ);
    const float distance = offset_test::Uniform(0, 60);
    maker.Build(distance);
    ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
    const float total = maker.TotalValue();
    EXPECT_TRUE(std::isfinite(total));
    for (int k = 0; k < 50; ++k) {
      D3DXVECTOR3 p, n;
      if (tracer.WalkAt(offset_test::Uniform(-5, total + 5), offset_test::Uniform(-distance, distance), &p, &n)) {
        EXPECT_TRUE(offset_test::Finite(p) && offset_test::Finite(n)) << round;
      }
    }
    uint32_t it = 0;
    D3DXVECTOR3 p;
    while (tracer.NextNegativeSidePoint(it, &p)) EXPECT_TRUE(offset_test::Finite(p));
  }
}

}  // namespace

namespace {

// The reflex vertex of this V moves straight up faster than 1: its ray's far end must not
// become NaN and hide the collision of the two arms at offset 10 * sqrt(2).
TEST(OnionOffseter, AxisAlignedReflexVertexStillCollides) {
  ZQI_OnionOffseter maker;
  SetLine(maker, {{-10, 10}, {0, 0}, {10, 10}}, kDroppedZ);
  maker.Build(20.0f);
  // All three vertices of the inner side meet at (0, 20): the side ends in that point.
  const float collapse = 10.0f * std::sqrt(2.0f);
  const std::vector<OnionRing>& inner = maker.NegativeRings();
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_NEAR(inner[1].remaining, 20.0f - collapse, 1e-3f);
  ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
  D3DXVECTOR3 p;
  ASSERT_TRUE(tracer.WalkAt(5.0f, -(collapse - 1e-3f), &p, nullptr));
  EXPECT_NEAR(p.x, 0.0f, 1e-2f);
  EXPECT_NEAR(p.y, 20.0f, 1e-2f);
  EXPECT_FALSE(tracer.WalkAt(5.0f, -collapse - 0.5f, &p, nullptr));
  uint32_t it = 0;
  ASSERT_TRUE(tracer.NextNegativeSidePoint(it, &p));
  EXPECT_FALSE(tracer.NextNegativeSidePoint(it, &p));
}

}  // namespace

namespace {

// Every ring copies the whole outline, and the inside of a long parabola loses one vertex a
// step, so offset far it would keep about points squared segments; each side stops where its
// rings would hold more than a few dozen copies of the base line, and what it kept still
// walks.
TEST(OnionOffseter, ALongLineOffsetFarKeepsItsRingsWithinTheBound) {
  std::vector<Pt> line;
  for (int i = 0; i < 3000; ++i) {
    const float x = 1.5f * static_cast<float>(i - 1500);
    line.push_back(Pt{x, x * x / 400.0f});
  }
  ZQI_OnionOffseter maker;
  SetLine(maker, line, kDroppedZ);
  maker.Build(5000.0f);
  const size_t base = maker.PositiveRings().front().outline.size();
  EXPECT_GT(base, 2000u);
  for (const std::vector<OnionRing>* side : {&maker.PositiveRings(), &maker.NegativeRings()}) {
    size_t kept = 0;
    for (const OnionRing& ring : *side) kept += ring.outline.size();
    EXPECT_LE(kept, 64 * base);
    EXPECT_GT(side->size(), 1u);
  }
  ZQI_OnionTracer tracer(&maker.PositiveRings(), &maker.NegativeRings());
  D3DXVECTOR3 p, n;
  ASSERT_TRUE(tracer.WalkAt(1000.0f, 2.0f, &p, &n));
  EXPECT_TRUE(offset_test::Finite(p) && offset_test::Finite(n));
}

}  // namespace

namespace {

// A line as a stripe of an editor's project has it (a few hundred points, a width of tens of
// pixels) insets all the way to its width, well within the bound.
TEST(OnionOffseter, AnEditorsLineInsetsToItsFullWidth) {
  std::vector<Pt> line;
  for (int i = 0; i < 300; ++i) {
    const float a = 0.02f * static_cast<float>(i);
    line.push_back(Pt{200.0f * std::cos(a), 120.0f * std::sin(a) + 10.0f * std::sin(7.0f * a)});
  }
  ZQI_OnionOffseter maker;
  SetLine(maker, line, kDroppedZ);
  maker.Build(40.0f);
  for (const std::vector<OnionRing>* side : {&maker.PositiveRings(), &maker.NegativeRings()}) {
    ASSERT_GT(side->size(), 1u);
    EXPECT_EQ(side->back().remaining, 0.0f);
  }
}

}  // namespace
