#pragma once
// Curves whose control points live in an editable, undoable point-vector parameter and
// which tessellate themselves. The offset curves feed their points to an offset maker and
// answer length and position through it.
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "framework/params/shared_params.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/spline_math.h"
#include "geometry/offset/loop_line.h"
#include "geometry/offset/onion_offseter.h"

template <class T>
class ZQI_SmartCurve : public ZQI_Curve {
 public:
  ZQI_SmartCurve() = default;
  // Shares the source's point objects.
  ZQI_SmartCurve(const ZQI_SmartCurve& other) : ZQI_Curve(other), points(other.points) {}

  int PointCount() const override { return static_cast<int>(points.value.size()); }
  T* GetPoint(int index) override { return Holder(index).Get(); }
  const D3DXVECTOR3& PositionAt(int index) const { return Holder(index)->value; }

  T* AppendPoint(const DX_SmartPnt& point, MediaControl* sender) override {
    DS_SafePtr<T> added(NewPointFrom<T>(point));
    std::vector<DS_SafePtr<T>>& v = points.value;
    if (AppliesHandleRule()) ApplyHandleRule(*added, v.empty() ? nullptr : v.back().Get());
    v.push_back(added);
    Announce(static_cast<int>(v.size()) - 1, sender);
    return added.Get();
  }
  // Inserts a copy before index (at the end when index is the size); no handle rule.
  T* InsertPoint(int index, const DX_SmartPnt& point, MediaControl* sender) override {
    std::vector<DS_SafePtr<T>>& v = points.value;
    if (index < 0 || index > static_cast<int>(v.size())) throw std::out_of_range("invalid vector subscript");
    v.insert(v.begin() + index, DS_SafePtr<T>(NewPointFrom<T>(point)));
    Announce(index, sender);
    return GetPoint(index);
  }
  // An index outside the vector removes nothing.
  void RemovePoint(int index, MediaControl* sender) override {
    std::vector<DS_SafePtr<T>>& v = points.value;
    if (index < 0 || index >= static_cast<int>(v.size())) return;
    v.erase(v.begin() + index);
    points.NotifyChanged(sender);
    NotifyChanged(sender);
  }

  // The control points as a function index -> position, as the offset makers take them.
  ZQI_CurveOffsetMaker::PointSource PointSource() const {
    return [this](int i) { return PositionAt(i); };
  }
  std::vector<D3DXVECTOR3> Positions() const {
    std::vector<D3DXVECTOR3> out;
    for (const DS_SafePtr<T>& p : points.value) out.push_back(p->value);
    return out;
  }

  ZQI_SmartVectorPtr<T> points;

 protected:
  // The concrete curves give appended B-spline points handles along the chords.
  virtual bool AppliesHandleRule() const { return false; }

 private:
  const DS_SafePtr<T>& Holder(int index) const {
    if (index < 0 || index >= PointCount()) throw std::out_of_range("invalid vector subscript");
    return points.value[static_cast<size_t>(index)];
  }
  void Announce(int selected, MediaControl* sender) {
    points.selection.Set(selected, nullptr);
    points.NotifyChanged(sender);
    NotifyChanged(sender);
  }
};

class ZQI_SmartPolyline : public ZQI_SmartCurve<ZQI_CornerBSplinePnt> {
 public:
  // One sample per point; the step count is not used.
  CurveTable Tessellate(int) override { return TessellatePolyline(Positions()); }

 protected:
  bool AppliesHandleRule() const override { return true; }
};

class ZQI_SmartCubicSpline : public ZQI_SmartPolyline {
 public:
  CurveTable Tessellate(int steps) override { return TessellateCubicSpline(Positions(), steps); }
};

class ZQI_SmartBSpline : public ZQI_SmartCurve<DX_BSplinePnt> {
 protected:
  ZQI_SmartBSpline() = default;
  ZQI_SmartBSpline(const ZQI_SmartBSpline&) = default;
};

// A curve with an offset maker that lays bands around it.
template <class B>
class ZQI_Stripe : public B {
 public:
  ZQI_Stripe() = default;
  // Shares the source's maker: a copy lays its bands on the same outline.
  ZQI_Stripe(const ZQI_Stripe& other) : B(other), maker(other.maker) {}

  const ZQI_CurveOffsetMaker* GetOffsetMaker() const override { return maker.Get(); }
  ZQI_CurveOffsetMaker* GetOffsetMaker() override { return maker.Get(); }
  // Over B-spline points: the forward B-spline chain through them.
  CurveTable Tessellate(int steps) override {
    if constexpr (std::is_base_of_v<ZQI_SmartBSpline, B>) {
      float total = 0.0f;
      return TessellateBSplineChain(ChainPoints(this->points.value), steps, false, total);
    } else {
      return B::Tessellate(steps);
    }
  }

  DS_SafePtr<ZQI_CurveOffsetMaker> maker;

 protected:
  bool AppliesHandleRule() const override { return true; }
  // Length and positions come from the maker's tracer.
  float MakerLength() const { return maker ? maker->TotalValue() : 0.0f; }
  bool TracerPointAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) const {
    if (!maker) return false;
    DS_SafePtr<ZQI_StripeTracer> tracer = maker->MakeTracer();
    return tracer && tracer->WalkAt(arc, lateral, outPoint, outSecond);
  }
  // f(previous, next) over the tracer's base points.
  void ForEachTracerSegment(const ZQI_Curve::SegmentFunction& f) const {
    if (!maker) return;
    DS_SafePtr<ZQI_StripeTracer> tracer = maker->MakeTracer();
    if (!tracer) return;
    uint32_t it = 0;
    D3DXVECTOR3 previous(0.0f, 0.0f, 0.0f), p(0.0f, 0.0f, 0.0f);
    if (!tracer->NextBasePoint(it, &previous)) return;
    while (tracer->NextBasePoint(it, &p)) {
      f(previous, p);
      previous = p;
    }
  }
};

// The polyline and line-segment curve: its points feed an onion offsetter. It is built at
// the last band distance (0 at first) whenever its points are fed, so it never reports a
// dead curve.
class ZQI_SmartOffsetPolyline : public ZQI_Stripe<ZQI_SmartPolyline> {
 public:
  ZQI_SmartOffsetPolyline();
  ZQI_SmartOffsetPolyline(const ZQI_SmartOffsetPolyline&) = default;

  float Length() const override { return MakerLength(); }
  bool PointAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) const override {
    return TracerPointAt(arc, lateral, outPoint, outSecond);
  }
  CurveTable Tessellate(int steps) override;
  void Rebuild() override { Tessellate(stepCount); }
  void ForEachSegment(SegmentFunction f) override;

 private:
  ZQI_OnionOffseter* onion_;
};

// The loop curve: its points feed a closed loop line.
class ZQI_SmartPolyLoop : public ZQI_Stripe<ZQI_SmartPolyline> {
 public:
  ZQI_SmartPolyLoop();
  ZQI_SmartPolyLoop(const ZQI_SmartPolyLoop&) = default;

  float Length() const override { return MakerLength(); }
  bool PointAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) const override {
    return TracerPointAt(arc, lateral, outPoint, outSecond);
  }
  // A loop has no tangent query.
  bool TangentAt(float, D3DXVECTOR3*) const override { return false; }
  CurveTable Tessellate(int steps) override;
  void ForEachSegment(SegmentFunction f) override { ForEachTracerSegment(f); }
};

// The B-spline curve: its chain, 100 steps per segment, feeds an onion offsetter, built as
// the offset polyline's is.
class ZQI_SmartOffsetBSpline : public ZQI_Stripe<ZQI_SmartBSpline> {
 public:
  ZQI_SmartOffsetBSpline();
  ZQI_SmartOffsetBSpline(const ZQI_SmartOffsetBSpline&) = default;

  float Length() const override { return MakerLength(); }
  bool PointAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) const override {
    return TracerPointAt(arc, lateral, outPoint, outSecond);
  }
  CurveTable Tessellate(int steps) override;
  void Rebuild() override { Tessellate(100); }
  void ForEachSegment(SegmentFunction f) override { ForEachTracerSegment(f); }

 private:
  ZQI_OnionOffseter* onion_;
};
