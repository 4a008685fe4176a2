#pragma once
// The maker of a closed loop curve: closes the points into a loop and measures it.
#include <vector>

#include "geometry/offset/offset_maker.h"

class ZQI_LoopZerroLine : public ZQI_CurveOffsetMaker {
 public:
  void SetPoints(int count, PointSource f) override;
  // The loop is complete once its points are set.
  void Build(float) override {}
  // The perimeter; 0 for a loop whose points were never set.
  float TotalValue() const override;
  // A tracer on this loop; valid while the loop lives and its points are not reset.
  DS_SafePtr<ZQI_StripeTracer> MakeTracer() override;

  const std::vector<geom::Vec2>& Points() const { return points_; }
  const std::vector<geom::Vec2>& Directions() const { return directions_; }
  const std::vector<float>& Lengths() const { return lengths_; }
  const std::vector<float>& Cumulative() const { return cumulative_; }

 private:
  std::vector<geom::Vec2> points_;
  std::vector<geom::Vec2> directions_;  // unit, point i to point i + 1 (mod count)
  std::vector<float> lengths_;
  std::vector<float> cumulative_;  // count + 1 entries, the last the perimeter
};

class ZQI_LoopTracer : public ZQI_StripeTracer {
 public:
  explicit ZQI_LoopTracer(const ZQI_LoopZerroLine* loop) : loop_(loop) {}

  // Yields the loop's points and then the first one again.
  bool NextBasePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) override;
  // lateral is ignored; the second output is the side's normal (dy, -dx).
  bool WalkAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) override;

 private:
  const ZQI_LoopZerroLine* loop_;
};
