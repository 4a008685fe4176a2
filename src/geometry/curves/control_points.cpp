/*
 * Serialises control points and builds new ones. A position is stored as three floats, and a
 * B-spline record adds a leading int and then the out and in handles. Vector readers check the
 * stored count against the record size before they allocate. ApplyHandleRule shapes the handles
 * when a path appends a point.
 */
#include "geometry/curves/control_points.h"

#include "framework/archive/archive.h"

namespace {

// Sets a handle and tells all its controls when it changed.
void SetHandleNotifying(MediaParamT<D3DXVECTOR3>& handle, const D3DXVECTOR3& v) {
  // Skipping equal values keeps controls from hearing about a change that did not happen.
  if (handle.value == v) return;
  handle.value = v;
  handle.NotifyChanged(nullptr);
}

// The byte size of one stored record, used only to bound a stored count.
constexpr uint32_t kBSplinePointBytes = 40;
constexpr uint32_t kSmartPointBytes = 12;

}  // namespace

ZQI_CornerBSplinePnt* ZQI_CornerBSplinePnt::CopyOf(const DX_BSplinePnt& source) {
  auto* point = new ZQI_CornerBSplinePnt();
  point->Assign(source.value);
  point->outHandle.Assign(source.outHandle.value);
  point->inHandle.Assign(source.inHandle.value);
  return point;
}

void ApplyHandleRule(DX_BSplinePnt& newPoint, DX_BSplinePnt* previous) {
  if (!previous) return;
  // The new point's in handle points back along a third of the chord: previous at (0,0,0) and new
  // at (3,0,0) give (-0.99,0,0).
  newPoint.inHandle.Assign((newPoint.value - previous->value) * -0.33f);
  SetHandleNotifying(previous->outHandle, -previous->inHandle.value);
  // A previous point with a zero in handle, such as the first one, instead gets the mirror of the
  // new in handle, which is (0.99,0,0) in that example.
  if (previous->outHandle.value == D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {
    SetHandleNotifying(previous->outHandle, -newPoint.inHandle.value);
  }
}

void ReadSmartPointPosition(DS_IOF_Archive& ar, DX_SmartPnt& point) {
  D3DXVECTOR3 p;
  ar.ReadFloat(p.x);
  ar.ReadFloat(p.y);
  ar.ReadFloat(p.z);
  point.Assign(p);
  // Any attachment the point shared is dropped for an empty holder.
  point.attachment = DS_SafePtr<DX_PointAttachment>();
}

void WriteSmartPointPosition(DS_IOF_Archive& ar, const DX_SmartPnt& point) {
  ar.WriteFloat(point.value.x);
  ar.WriteFloat(point.value.y);
  ar.WriteFloat(point.value.z);
}

void DS_IOF_Archive::WriteSmartPntVector(const std::vector<DS_SafePtr<DX_SmartPnt>>& points) {
  WriteDword(static_cast<uint32_t>(points.size()));
  for (const DS_SafePtr<DX_SmartPnt>& p : points) WriteSmartPointPosition(*this, *p);
}

void DS_IOF_Archive::ReadSmartPntVector(std::vector<DS_SafePtr<DX_SmartPnt>>& points) {
  const uint32_t count = ReadDword();
  points.clear();
  // Bounds the count by the bytes left, at 12 per point, before reserve sizes anything from it.
  CheckCount(count, kSmartPointBytes);
  points.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    DS_SafePtr<DX_SmartPnt> holder(new DX_SmartPnt());
    ReadSmartPointPosition(*this, *holder);
    points.push_back(std::move(holder));
  }
}

void WriteBSplinePoint(DS_IOF_Archive& ar, const DX_BSplinePnt& point) {
  ar.WriteInt(1);
  WriteSmartPointPosition(ar, point);
  // The out handle goes first, and ReadBSplinePointInto reads them in the same order.
  for (const MediaParamT<D3DXVECTOR3>* handle : {&point.outHandle, &point.inHandle}) {
    ar.WriteFloat(handle->value.x);
    ar.WriteFloat(handle->value.y);
    ar.WriteFloat(handle->value.z);
  }
}

void ReadBSplinePointInto(DS_IOF_Archive& ar, DX_BSplinePnt& point) {
  // A leading value other than 1 is read all the same.
  (void)ar.ReadInt();
  ReadSmartPointPosition(ar, point);
  for (MediaParamT<D3DXVECTOR3>* handle : {&point.outHandle, &point.inHandle}) {
    ar.ReadFloat(handle->value.x);
    ar.ReadFloat(handle->value.y);
    ar.ReadFloat(handle->value.z);
  }
}

uint32_t ReadBSplinePointCount(DS_IOF_Archive& ar) {
  const uint32_t count = ar.ReadDword();
  ar.CheckCount(count, kBSplinePointBytes);
  return count;
}

template <class T>
void WriteBSplinePointVector(DS_IOF_Archive& ar, const std::vector<DS_SafePtr<T>>& points) {
  ar.WriteDword(static_cast<uint32_t>(points.size()));
  for (const DS_SafePtr<T>& p : points) WriteBSplinePoint(ar, *p);
}

// The template is defined only in this file, so other files link against these explicit
// instantiations.
template void WriteBSplinePointVector<DX_BSplinePnt>(DS_IOF_Archive&, const std::vector<DS_SafePtr<DX_BSplinePnt>>&);
template void WriteBSplinePointVector<ZQI_CornerBSplinePnt>(DS_IOF_Archive&,
                                                            const std::vector<DS_SafePtr<ZQI_CornerBSplinePnt>>&);
