#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "geometry/offset/offset_test_util.h"
#include "geometry/offset/straight_skeleton.h"

using offset_test::Pt;
using offset_test::SetLine;

namespace {

std::vector<D3DXVECTOR3> Offsets(ZQI_StraightSkeletonOffset& maker, bool side, int index, float distance) {
  std::vector<D3DXVECTOR3> out;
  maker.OffsetPointsAt(side, index, distance, out);
  return out;
}

TEST(StraightSkeleton, TwoPointLine) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  maker.Build(5.0f);
  struct Case {
    bool side;
    int index;
    float x, y;
  };
  // The positive side (false) lies along (dy, -dx) = -y, the negative side along +y.
  const Case cases[] = {{false, 0, 0, -2}, {false, 1, 10, -2}, {true, 0, 0, 2}, {true, 1, 10, 2}};
  for (const Case& c : cases) {
    const std::vector<D3DXVECTOR3> out = Offsets(maker, c.side, c.index, 2.0f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].x, c.x);
    EXPECT_FLOAT_EQ(out[0].y, c.y);
    EXPECT_EQ(out[0].z, 0.0f);
  }
  // Parallel neighbours never collide.
  for (const auto& v : maker.PositiveSide()) EXPECT_EQ(v->deathDistance, FLT_MAX);
}

TEST(StraightSkeleton, RightAngleTurn) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}, {10, 10}});
  maker.Build(20.0f);
  // The positive side is convex at the corner: two edge normals and one fan vertex.
  ASSERT_EQ(maker.PositiveFans()[1].size(), 3u);
  ASSERT_EQ(maker.NegativeFans()[1].size(), 1u);
  const ZQI_SkeletonEdge& bisector = *maker.NegativeSide()[maker.NegativeFans()[1][0]];
  EXPECT_TRUE(bisector.onBisector);
  EXPECT_NEAR(bisector.speed, std::sqrt(2.0f), 1e-5f);
  const float d = 3.0f;
  const std::vector<D3DXVECTOR3> outer = Offsets(maker, false, 1, d);
  const float h = d * std::sqrt(0.5f);
  const float expected[3][2] = {{10, -d}, {10 + h, -h}, {10 + d, 0}};
  ASSERT_EQ(outer.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(outer[k].x, expected[k][0], 1e-4f) << k;
    EXPECT_NEAR(outer[k].y, expected[k][1], 1e-4f) << k;
  }
  const std::vector<D3DXVECTOR3> inner = Offsets(maker, true, 1, d);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NEAR(inner[0].x, 10 - d, 1e-4f);
  EXPECT_NEAR(inner[0].y, d, 1e-4f);
  // The fan vertices share their origin and never collide with each other.
  for (int k : maker.PositiveFans()[1]) EXPECT_EQ(maker.PositiveSide()[k]->deathDistance, FLT_MAX);
}

// Before any collision every offset point lies at the asked distance from the base line, on
// the asked side.
TEST(StraightSkeleton, OffsetPointsLieAtTheOffsetDistance) {
  const std::vector<std::vector<Pt>> lines = {
      {{0, 0}, {40, 0}},
      {{0, 0}, {20, 0}, {40, 0}},
      {{0, 0}, {30, 0}, {30, 30}},
      {{0, 0}, {30, 0}, {30, -30}},
      {{0, 0}, {10, 6}, {20, 0}, {30, 6}, {40, 0}},
      {{0, 0}, {24, 18}, {6, 42}, {30, 60}},
  };
  for (const auto& line : lines) {
    ZQI_StraightSkeletonOffset maker;
    SetLine(maker, line);
    maker.Build(2.0f);
    for (float d : {0.0f, 0.5f, 1.25f, 2.0f}) {
      for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        for (bool side : {false, true}) {
          const std::vector<D3DXVECTOR3> out = Offsets(maker, side, i, d);
          ASSERT_FALSE(out.empty());
          for (const D3DXVECTOR3& p : out) {
            EXPECT_NEAR(offset_test::SignedDistance(line, p.x, p.y), side ? -d : d, 1e-4)
                << "point " << i << " side " << side << " d " << d;
          }
        }
      }
    }
  }
}

TEST(StraightSkeleton, NarrowTurnMergesTheInnerSide) {
  // The arms of this U are 8 apart: the inner (negative) corners meet at offset 4.
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {30, 0}, {30, 8}, {0, 8}});
  maker.Build(6.0f);
  const ZQI_SkeletonEdge& a = *maker.NegativeSide()[maker.NegativeFans()[1][0]];
  const ZQI_SkeletonEdge& b = *maker.NegativeSide()[maker.NegativeFans()[2][0]];
  EXPECT_NEAR(a.deathDistance, 4.0f, 1e-4f);
  EXPECT_NEAR(b.deathDistance, 4.0f, 1e-4f);
  ASSERT_TRUE(a.successor);
  EXPECT_EQ(a.successor.Get(), b.successor.Get());
  EXPECT_NEAR(a.successor->origin.x, 26.0f, 1e-4f);
  EXPECT_NEAR(a.successor->origin.y, 4.0f, 1e-4f);
  // Exactly at the death distance the dying vertex still answers.
  const std::vector<D3DXVECTOR3> at = Offsets(maker, true, 1, a.deathDistance);
  EXPECT_NEAR(at[0].x, 26.0f, 1e-3f);
  EXPECT_NEAR(at[0].y, 4.0f, 1e-3f);
  // Distance 0 runs no event.
  maker.Build(0.0f);
  for (const auto& v : maker.NegativeSide()) EXPECT_FALSE(v->successor);
}

TEST(StraightSkeleton, OffsetsPastAnEdgeEventFollowTheMergedVertex) {
  // The short edge (0, 0)-(0, 4) lies between two left turns; on the inner side its ends
  // move to (-d, d) and (-d, 4 - d(r2 - 1)), so it is gone at d = 2 r2. From there the one
  // vertex left is where the offsets of the two long edges cross: y = d and x + y = 4 - d r2,
  // that is (4 - d(1 + r2), d). The mirror image turns right, with the inner side positive.
  const float r2 = std::sqrt(2.0f);
  auto inner = [r2](float d, int index) {
    if (d > 2.0f * r2) return Pt{4.0f - d * (1.0f + r2), d};
    return index == 1 ? Pt{-d, d} : Pt{-d, 4.0f - d * (r2 - 1.0f)};
  };
  struct Case {
    const char* name;
    std::vector<Pt> line;
    bool innerSide;
    float ySign;
  } cases[] = {
      {"left turns", {{-20, 0}, {0, 0}, {0, 4}, {-20, 24}}, true, 1.0f},
      {"right turns", {{-20, 0}, {0, 0}, {0, -4}, {-20, -24}}, false, -1.0f},
  };
  for (const Case& c : cases) {
    ZQI_StraightSkeletonOffset maker;
    SetLine(maker, c.line);
    maker.Build(5.0f);
    for (float d : {1.0f, 2.0f * r2, 3.0f, 4.0f, 5.0f}) {
      for (int index : {1, 2}) {
        const std::vector<D3DXVECTOR3> out = Offsets(maker, c.innerSide, index, d);
        ASSERT_EQ(out.size(), 1u) << c.name;
        const Pt expected = inner(d, index);
        EXPECT_NEAR(out[0].x, expected.x, 1e-4f) << c.name << " point " << index << " at " << d;
        EXPECT_NEAR(out[0].y, c.ySign * expected.y, 1e-4f) << c.name << " point " << index << " at " << d;
      }
    }
  }
}

TEST(StraightSkeleton, DegenerateInput) {
  const std::vector<std::vector<Pt>> inputs = {
      {}, {{1, 1}}, {{0, 0}, {0, 0}}, {{0, 0}, {0, 0}, {0, 0}, {5, 0}}, {{0, 0}, {5, 0}, {5, 0}, {0, 0}},
  };
  for (const auto& line : inputs) {
    ZQI_StraightSkeletonOffset maker;
    SetLine(maker, line);
    maker.Build(3.0f);
    for (int i = -1; i <= static_cast<int>(line.size()); ++i) {
      for (bool side : {false, true}) {
        const std::vector<D3DXVECTOR3> out = Offsets(maker, side, i, 2.0f);
        if (i < 0 || i >= static_cast<int>(line.size()) || line.size() < 2) {
          EXPECT_TRUE(out.empty());
        }
        for (const D3DXVECTOR3& p : out) EXPECT_TRUE(offset_test::Finite(p));
      }
    }
  }
}

TEST(StraightSkeleton, RandomPolylinesStayFinite) {
  crt::srand(77);
  for (int round = 0; round < 60; ++round) {
    const int count = 2 + crt::rand() % 60;
    const std::vector<Pt> line = offset_test::RandomLine(count, 6);
    ZQI_StraightSkeletonOffset maker;
    SetLine(maker, line);
    const float distance = offset_test::Uniform(0, 40);
    maker.Build(distance);
    for (int i = 0; i < count; ++i) {
      for (bool side : {false, true}) {
        const std::vector<D3DXVECTOR3> out = Offsets(maker, side, i, offset_test::Uniform(0, distance));
        EXPECT_FALSE(out.empty());
        for (const D3DXVECTOR3& p : out) EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << round;
      }
    }
  }
}

// A point function that throws part-way keeps the points of the last SetPoints, so a
// later Build offsets no half-replaced line.
TEST(StraightSkeleton, ThrowingPointFunctionKeepsTheOldPoints) {
  ZQI_StraightSkeletonOffset maker;
  SetLine(maker, {{0, 0}, {10, 0}});
  EXPECT_THROW(maker.SetPoints(3, nullptr), std::bad_function_call);
  EXPECT_THROW(maker.SetPoints(4,
                               [](int i) {
                                 if (i >= 2) throw std::out_of_range("invalid vector subscript");
                                 return D3DXVECTOR3(5.0f, 5.0f, 0.0f);
                               }),
               std::out_of_range);
  ASSERT_EQ(maker.Points().size(), 2u);
  EXPECT_EQ(maker.Points()[1].x, 10.0f);
  maker.Build(3.0f);
  const std::vector<D3DXVECTOR3> out = Offsets(maker, false, 1, 2.0f);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].x, 10.0f);
  EXPECT_FLOAT_EQ(out[0].y, -2.0f);
}

}  // namespace
