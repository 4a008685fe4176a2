#pragma once
// Control points: each is a point parameter, so it can be observed, undone and shared. The
// B-spline kinds carry two tangent handles.
#include <cstdint>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "geometry/curves/spline_math.h"
#include "geometry/vec3.h"

class DS_IOF_Archive;
class DX_SmartPnt;
class DX_BSplinePnt;
class ZQI_CornerBSplinePnt;

// Extra data a point may carry; nothing attaches any, but copies share the holder.
class DX_PointAttachment {
 public:
  virtual ~DX_PointAttachment() = default;
};

class ControlPointVisitor {
 public:
  virtual ~ControlPointVisitor() = default;
  virtual void VisitCornerBSplinePoint(ZQI_CornerBSplinePnt& point) = 0;
  virtual void VisitBSplinePoint(DX_BSplinePnt& point) = 0;
  virtual void VisitSmartPoint(DX_SmartPnt& point) = 0;
};

class DX_SmartPnt : public MediaParamT<D3DXVECTOR3> {
 public:
  DX_SmartPnt() : MediaParamT<D3DXVECTOR3>(D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {}
  explicit DX_SmartPnt(const D3DXVECTOR3& position) : MediaParamT<D3DXVECTOR3>(position) {}
  // The position value with fresh controls; the attachment is shared.
  DX_SmartPnt(const DX_SmartPnt& source) : MediaParamT<D3DXVECTOR3>(source), attachment(source.attachment) {}
  DX_SmartPnt& operator=(const DX_SmartPnt&) = delete;

  virtual void Accept(ControlPointVisitor& visitor) { visitor.VisitSmartPoint(*this); }

  const D3DXVECTOR3& Position() const { return value; }

  DS_SafePtr<DX_PointAttachment> attachment;
};

class DX_BSplinePnt : public DX_SmartPnt {
 public:
  // Position left for the caller (the reader sets it next).
  DX_BSplinePnt() = default;
  DX_BSplinePnt(float x, float y) : DX_SmartPnt(D3DXVECTOR3(x, y, 0.0f)) {}
  // From any point: its position and attachment, zero handles.
  explicit DX_BSplinePnt(const DX_SmartPnt& source) : DX_SmartPnt(source) {}
  DX_BSplinePnt(const DX_BSplinePnt& source) : DX_SmartPnt(source) {}

  void Accept(ControlPointVisitor& visitor) override { visitor.VisitBSplinePoint(*this); }

  MediaParamT<D3DXVECTOR3> outHandle{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};  // towards the next point
  MediaParamT<D3DXVECTOR3> inHandle{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};   // arriving from the previous
};

class ZQI_CornerBSplinePnt : public DX_BSplinePnt {
 public:
  ZQI_CornerBSplinePnt() = default;
  // From any point: its position and attachment, zero handles.
  explicit ZQI_CornerBSplinePnt(const DX_SmartPnt& source) : DX_BSplinePnt(source) {}
  ZQI_CornerBSplinePnt(const ZQI_CornerBSplinePnt& source) : DX_BSplinePnt(source) {}
  // A default point taking the source's position and both handles.
  static ZQI_CornerBSplinePnt* CopyOf(const DX_BSplinePnt& source);

  void Accept(ControlPointVisitor& visitor) override { visitor.VisitCornerBSplinePoint(*this); }
};

// Makes a new point of class T from any point: position and attachment, zero handles.
template <class T>
T* NewPointFrom(const DX_SmartPnt& source) {
  return new T(source);
}

// Gives an appended point its handles along the chord from the previous last point, and
// repairs that point's outgoing handle.
void ApplyHandleRule(DX_BSplinePnt& newPoint, DX_BSplinePnt* previous);

// A point's position in its stored form: three floats. Stored without an announcement; the
// point gets a new empty attachment.
void ReadSmartPointPosition(DS_IOF_Archive& ar, DX_SmartPnt& point);
void WriteSmartPointPosition(DS_IOF_Archive& ar, const DX_SmartPnt& point);
// A B-spline point record: the constant 1, position, outHandle, inHandle (40 bytes).
void WriteBSplinePoint(DS_IOF_Archive& ar, const DX_BSplinePnt& point);
void ReadBSplinePointInto(DS_IOF_Archive& ar, DX_BSplinePnt& point);

// Reads a point record into the holder, creating a default point of class T when it holds none.
template <class T>
void ReadBSplinePoint(DS_IOF_Archive& ar, DS_SafePtr<T>& holder) {
  if (!holder) holder = DS_SafePtr<T>(new T());
  ReadBSplinePointInto(ar, *holder);
}

// Checks a stored point count against the bytes left before anything is sized from it.
uint32_t ReadBSplinePointCount(DS_IOF_Archive& ar);

// A count, then that many point records; the vector's old points are released first.
template <class T>
void ReadBSplinePointVector(DS_IOF_Archive& ar, std::vector<DS_SafePtr<T>>& points) {
  const uint32_t count = ReadBSplinePointCount(ar);
  points.clear();
  for (uint32_t i = 0; i < count; ++i) {
    DS_SafePtr<T> holder(new T());
    ReadBSplinePointInto(ar, *holder);
    points.push_back(std::move(holder));
  }
}

template <class T>
void WriteBSplinePointVector(DS_IOF_Archive& ar, const std::vector<DS_SafePtr<T>>& points);

// The points of a B-spline vector as the chain tessellation reads them.
template <class T>
std::vector<BSplineChainPoint> ChainPoints(const std::vector<DS_SafePtr<T>>& points) {
  std::vector<BSplineChainPoint> chain;
  chain.reserve(points.size());
  for (const DS_SafePtr<T>& p : points) chain.push_back({p->value, p->outHandle.value, p->inHandle.value});
  return chain;
}
