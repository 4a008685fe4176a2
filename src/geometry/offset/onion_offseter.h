#pragma once
// Offsets a polyline by insetting it step by step into a stack of rings on each side and
// interpolating between neighbouring rings.
#include <vector>

#include "geometry/offset/offset_maker.h"

struct OutlineSegment {
  geom::Vec2 start;
  geom::Vec2 direction;  // unit
  float length;
  float arcEnd;  // the outline's arc length at the segment's end
  float turn;    // cross product of the previous direction and this one; 0 for the first
};

struct OnionRing {
  std::vector<OutlineSegment> outline;
  float remaining;  // offset still to go when the ring was recorded
};

class ZQI_OnionOffseter : public ZQI_PointCurveOffseter {
 public:
  void Build(float distance) override;
  float TotalValue() const override;
  // Onion rings are not kept per point.
  void OffsetPointsAt(bool, int, float, std::vector<D3DXVECTOR3>&) override {}
  // A tracer over both ring stacks; valid while this maker lives and is not rebuilt.
  DS_SafePtr<ZQI_StripeTracer> MakeTracer() override;

  // The distance of the last Build (0 before any).
  float BuiltDistance() const { return builtDistance_; }
  const std::vector<OnionRing>& PositiveRings() const { return positiveRings_; }
  const std::vector<OnionRing>& NegativeRings() const { return negativeRings_; }

 private:
  std::vector<OnionRing> positiveRings_;
  std::vector<OnionRing> negativeRings_;
  float builtDistance_ = 0.0f;
};

class ZQI_OnionTracer : public ZQI_StripeTracer {
 public:
  ZQI_OnionTracer(const std::vector<OnionRing>* positiveRings, const std::vector<OnionRing>* negativeRings)
      : positive_(positiveRings), negative_(negativeRings) {}

  bool NextBasePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) override;
  bool NextPositiveSidePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) override;
  bool NextNegativeSidePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) override;
  // The point at arc length arc (measured on the base line) and offset lateral; the
  // second output is the outline's normal there.
  bool WalkAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) override;

 private:
  const std::vector<OnionRing>* positive_;
  const std::vector<OnionRing>* negative_;
};

namespace onion {

// The most segments the rings of one side keep together (about 28 MB).
inline constexpr size_t kMaxRingSegments = size_t(1) << 20;
// Below that, a side keeps at most this many times its base line's segments, or
// kRingSegmentsFloor when that is more: stepping costs as much as the rings it keeps, and a
// long line offset far would otherwise work up to the whole bound on every build.
inline constexpr size_t kRingsPerBaseSegment = 64;
inline constexpr size_t kRingSegmentsFloor = size_t(1) << 16;

// The segments one side may keep, for a base line of baseSegments.
inline size_t RingSegmentBound(size_t baseSegments) {
  const size_t relative = baseSegments > kMaxRingSegments ? kMaxRingSegments : kRingsPerBaseSegment * baseSegments;
  const size_t wanted = relative > kRingSegmentsFloor ? relative : kRingSegmentsFloor;
  return wanted < kMaxRingSegments ? wanted : kMaxRingSegments;
}

// Appends the segment from -> to unless it is shorter than 1 or (unless isLast) goes
// straight on from the previous one; true when it was added.
bool AddSegment(std::vector<OutlineSegment>& outline, geom::Vec2 from, geom::Vec2 to, bool isLast);
// The point at arc length x along the outline (its end segments extended beyond it).
bool PointOnOutline(const std::vector<OutlineSegment>& outline, float x, D3DXVECTOR3* outPoint,
                    D3DXVECTOR3* outSecond);
bool NextPoint(const std::vector<OutlineSegment>& outline, uint32_t& iterator, D3DXVECTOR3* outPoint);

}  // namespace onion
