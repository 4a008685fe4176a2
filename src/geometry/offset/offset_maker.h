#pragma once
// The offset makers: turn the points of a curve into outlines beside it on both sides,
// and the tracers that walk such a result.
#include <cstdint>
#include <functional>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "geometry/offset/plane.h"
#include "geometry/offset/stripe_mesh_builder.h"
#include "geometry/vec3.h"

// Walks an offset result. Iterators start at 0 and are advanced by the tracer. A positive
// lateral offset lies on the side of the normal (dy, -dx) of the direction of travel.
class ZQI_StripeTracer {
 public:
  virtual ~ZQI_StripeTracer() = default;
  virtual bool NextBasePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) = 0;
  virtual bool NextPositiveSidePoint(uint32_t& iterator, D3DXVECTOR3* outPoint);
  virtual bool NextNegativeSidePoint(uint32_t& iterator, D3DXVECTOR3* outPoint);
  virtual bool WalkAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) = 0;
};

class ZQI_CurveOffsetMaker {
 public:
  using PointSource = std::function<D3DXVECTOR3(int)>;

  virtual ~ZQI_CurveOffsetMaker() = default;
  // Takes count points from f (x and y are kept).
  virtual void SetPoints(int count, PointSource f) = 0;
  virtual void Build(float distance) = 0;
  virtual bool AnswersQuery(int) const { return false; }
  // The length a curve backed by this maker reports for itself.
  virtual float TotalValue() const { return 0.0f; }
  // A builder of the band's triangle mesh into the caller's buffers; an empty holder when
  // the maker has none.
  virtual DS_SafePtr<ZQI_StripeMeshBuilder> MakeMeshBuilder(StripeIndexHolder*, StripeVertexHolder*) {
    return DS_SafePtr<ZQI_StripeMeshBuilder>();
  }
  // A walker over the result; an empty holder when the maker has none.
  virtual DS_SafePtr<ZQI_StripeTracer> MakeTracer() { return DS_SafePtr<ZQI_StripeTracer>(); }
};

// Makers that keep the curve's points as (x, y) pairs.
class ZQI_PointCurveOffseter : public ZQI_CurveOffsetMaker {
 public:
  void SetPoints(int count, PointSource f) override;
  // Appends the outline points that start at pointIndex on one side, at offset distance.
  virtual void OffsetPointsAt(bool side, int pointIndex, float distance, std::vector<D3DXVECTOR3>& out) = 0;

  const std::vector<geom::Vec2>& Points() const { return points_; }

 protected:
  std::vector<geom::Vec2> points_;
};
