#pragma once
// Offsets an open polyline to both sides at once, the way a straight skeleton does: every
// point sends out wavefront vertices that merge where neighbours meet.
#include <cfloat>
#include <optional>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "geometry/offset/offset_maker.h"

struct SkeletonLine {
  geom::Vec2 start;
  geom::Vec2 direction;
};

// A cached collision with the right-hand neighbour.
struct SkeletonEvent {
  float x, y;
  float distance;
};

// A wavefront vertex: where it is at its birth distance and how it moves from there.
struct ZQI_SkeletonEdge {
  explicit ZQI_SkeletonEdge(geom::Vec2 origin);
  ZQI_SkeletonEdge(geom::Vec2 origin, geom::Vec2 velocity, geom::Vec2 directionA, geom::Vec2 directionB);
  virtual ~ZQI_SkeletonEdge() = default;

  geom::Vec2 origin;
  SkeletonLine edgeA;  // the edge before the vertex
  SkeletonLine edgeB;  // the edge after it
  bool onBisector = false;
  geom::Vec2 velocity;  // unit
  float speed = 1.0f;   // distance moved per unit of offset
  float deathDistance = FLT_MAX;
  DS_SafePtr<ZQI_SkeletonEdge> successor;  // continues from the death point
  std::optional<SkeletonEvent> event;       // empty until computed
};

class ZQI_StraightSkeletonOffset : public ZQI_PointCurveOffseter {
 public:
  void Build(float distance) override;
  // A builder on this maker and the caller's buffers; this maker must outlive it.
  DS_SafePtr<ZQI_StripeMeshBuilder> MakeMeshBuilder(StripeIndexHolder* indexBuffer,
                                                    StripeVertexHolder* vertexBuffer) override;
  // side true reads the negative side (normal (-dy, dx)), false the positive side. An
  // index without a fan list appends nothing.
  void OffsetPointsAt(bool side, int pointIndex, float distance, std::vector<D3DXVECTOR3>& out) override;

  using Side = std::vector<DS_SafePtr<ZQI_SkeletonEdge>>;
  const Side& NegativeSide() const { return negativeSide_; }
  const Side& PositiveSide() const { return positiveSide_; }
  const std::vector<std::vector<int>>& NegativeFans() const { return negativeFans_; }
  const std::vector<std::vector<int>>& PositiveFans() const { return positiveFans_; }

 private:
  void AddJoint(size_t i, geom::Vec2 back, geom::Vec2 next);

  Side negativeSide_;
  Side positiveSide_;
  std::vector<std::vector<int>> negativeFans_;
  std::vector<std::vector<int>> positiveFans_;
};
