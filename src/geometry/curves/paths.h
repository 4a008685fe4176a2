#pragma once
// Paths: curves over a vector of shared control points, with a polyline rebuilt from the
// points and a walker that moves back and forth along it.
#include <list>
#include <stdexcept>
#include <vector>

#include "framework/params/media_param_t.h"
#include "geometry/curves/curve.h"
#include "geometry/curves/spline_math.h"

class ZQI_PathCtrlPoints : public ZQI_Curve {
 public:
  struct Walker {
    float travelled = 0.0f;  // distance covered from the current vertex
    int index = 0;           // the current vertex
    bool forward = true;
    D3DXVECTOR3 direction{0.0f, 0.0f, 0.0f};  // of the current segment
  };

  ZQI_PathCtrlPoints() = default;
  ZQI_PathCtrlPoints(const ZQI_PathCtrlPoints& other)
      : ZQI_Curve(other), mode(other.mode.value), walker(other.walker), polyline(other.polyline) {}

  // Rebuilds the polyline: straight through the points, or (mode != 0, more than two points)
  // along a natural cubic spline through them in 100 steps. The table is not touched.
  void Rebuild() override;
  void ForEachSegment(SegmentFunction f) override;
  // The caller adds its step to walker.travelled first. The walker turns at both ends; a
  // polyline of length 0 answers its first point, an empty one leaves outPoint alone.
  D3DXVECTOR3& MoveAlongPolyline(D3DXVECTOR3& outPoint);

  MediaParamT<int> mode{0};
  Walker walker;
  std::vector<D3DXVECTOR3> polyline;
};

// Keeps snapshots of a path's point vector and undoes it directly.
template <class T, class P>
class UndoVectorCtrl : public UndoCtrl {
 public:
  explicit UndoVectorCtrl(P* path) : path_(path), cursor_(history_.end()) {}

  void OnParamDestroyed() override { path_ = nullptr; }
  void OnChanged(MediaControl* sender) override {
    UndoRecorder* recorder = GetUndoRecorder();
    if (sender && !sender->SkipsUndo() && recorder) recorder->Record(this, sender);
    if (path_) snapshot_ = path_->points;
  }
  void PushState() override {
    if (!history_.empty() && cursor_ != history_.begin()) history_.erase(history_.begin(), cursor_);
    history_.push_front(snapshot_);
    if (history_.size() > kUndoHistoryLimit) history_.pop_back();
    cursor_ = history_.begin();
  }
  void Undo() override {
    if (!history_.empty() && cursor_ != history_.end()) {
      auto entry = cursor_++;
      if (path_) path_->points.swap(*entry);
    }
    Announce();
  }
  void Redo() override {
    if (!history_.empty() && cursor_ != history_.begin()) {
      --cursor_;
      if (path_) path_->points.swap(*cursor_);
    }
    Announce();
  }

  const std::vector<T>& Snapshot() const { return snapshot_; }
  size_t HistorySize() const { return history_.size(); }

 private:
  void Announce() {
    if (!path_) return;
    snapshot_ = path_->points;
    path_->NotifyChanged(this);
  }

  P* path_;
  std::vector<T> snapshot_;
  std::list<std::vector<T>> history_;  // newest first
  typename std::list<std::vector<T>>::iterator cursor_;
};

template <class T>
class SmartPath : public ZQI_PathCtrlPoints {
 public:
  SmartPath() { BindUndo(); }
  // Shares the source's point objects; the undo control is a fresh one.
  SmartPath(const SmartPath& other) : ZQI_PathCtrlPoints(other), points(other.points) { BindUndo(); }
  ~SmartPath() override { RemoveControl(&undo); }

  int PointCount() const override { return static_cast<int>(points.size()); }
  void RemovePoint(int index, MediaControl* sender) override {
    if (index < 0 || index >= PointCount()) return;
    points.erase(points.begin() + index);
    NotifyChanged(sender);
  }
  T* GetPoint(int index) override {
    if (index < 0 || index >= PointCount()) throw std::out_of_range("invalid vector subscript");
    return points[static_cast<size_t>(index)].Get();
  }
  T* AppendPoint(const DX_SmartPnt& point, MediaControl* sender) override {
    points.push_back(DS_SafePtr<T>(NewPointFrom<T>(point)));
    NotifyChanged(sender);
    return points.back().Get();
  }
  // Inserting is not supported for these paths.
  T* InsertPoint(int, const DX_SmartPnt&, MediaControl*) override { throw 0; }

  std::vector<DS_SafePtr<T>> points;
  UndoVectorCtrl<DS_SafePtr<T>, SmartPath<T>> undo{this};

 private:
  void BindUndo() {
    AddControl(&undo);
    undo.OnChanged(nullptr);
  }
};

// The path of B-spline points: its table is made of cubic Bezier segments through the
// points' handles.
class SplinePath : public SmartPath<DX_BSplinePnt> {
 public:
  DX_BSplinePnt* AppendPoint(const DX_SmartPnt& point, MediaControl* sender) override;
  // Inserts nothing and answers the last point (null on an empty path).
  DX_BSplinePnt* InsertPoint(int index, const DX_SmartPnt& point, MediaControl* sender) override;
  // Resets totalLength and leaves the running arc length there.
  CurveTable Tessellate(int steps, bool reverse);
  CurveTable Tessellate(int steps) override { return Tessellate(steps, false); }
  void Rebuild() override;
  void ForEachSegment(SegmentFunction f) override;

  float totalLength = 0.0f;
  int steps = 20;
};
