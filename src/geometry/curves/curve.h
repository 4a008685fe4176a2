#pragma once
// The curve contract: a parameter that owns an arc-length table made from its control
// points, with the generic queries every curve inherits.
#include <cstdint>
#include <functional>

#include "framework/params/media_param.h"
#include "geometry/curves/control_points.h"
#include "geometry/curves/curve_sample.h"

class ZQI_CurveOffsetMaker;

class ZQI_Curve : public MediaParam {
 public:
  using SegmentFunction = std::function<void(const D3DXVECTOR3&, const D3DXVECTOR3&)>;
  using IntervalFunction = std::function<void(const float&, const float&)>;

  ZQI_Curve() = default;
  ZQI_Curve(const ZQI_Curve& other) : MediaParam(other), samples(other.samples), stepCount(other.stepCount) {}
  ZQI_Curve& operator=(const ZQI_Curve&) = delete;

  virtual int PointCount() const = 0;
  virtual void RemovePoint(int index, MediaControl* sender) = 0;
  virtual DX_SmartPnt* GetPoint(int index) = 0;
  // The point is copied, not adopted; the copy is returned.
  virtual DX_SmartPnt* AppendPoint(const DX_SmartPnt& point, MediaControl* sender) = 0;
  virtual DX_SmartPnt* InsertPoint(int index, const DX_SmartPnt& point, MediaControl* sender) = 0;
  virtual bool NearestPoint(const D3DXVECTOR3& query, D3DXVECTOR3* outPoint, D3DXVECTOR3* outDirection) const {
    return CurveTableNearestPoint(samples, query, outPoint, outDirection);
  }
  virtual float Length() const { return CurveTableLength(samples); }
  virtual bool PointAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outTangent) const {
    return CurveTablePointAt(samples, arc, lateral, outPoint, outTangent);
  }
  virtual bool TangentAt(float arc, D3DXVECTOR3* outDirection) const {
    return CurveTableTangentAt(samples, arc, outDirection);
  }
  // Tessellates with stepCount and takes the new table; nothing is announced.
  virtual void Rebuild() {
    CurveTable table = Tessellate(stepCount);
    samples.swap(table);
  }
  virtual CurveTable Tessellate(int) { return CurveTable(); }
  virtual void ForEachSegment(SegmentFunction f) { CurveTableForEachSegment(samples, f); }
  virtual void ForEachArcInterval(IntervalFunction f) { CurveTableForEachArcInterval(samples, f); }
  virtual const ZQI_CurveOffsetMaker* GetOffsetMaker() const { return nullptr; }
  virtual ZQI_CurveOffsetMaker* GetOffsetMaker() { return nullptr; }

  CurveTable samples;
  int32_t stepCount = 20;
};
