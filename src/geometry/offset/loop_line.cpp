/*
 * Stores a closed loop as its points plus, per edge, a unit direction, a length and a running arc
 * length, and walks it by arc length. The tracer reads those tables through the loop's accessors,
 * so it relies on SetPoints filling all of them together.
 */
#include "geometry/offset/loop_line.h"

#include <algorithm>
#include <cmath>

void ZQI_LoopZerroLine::SetPoints(int count, PointSource f) {
  // The tables are built aside and taken together, so that a point function that throws
  // leaves the loop as it was instead of with tables of different lengths.
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  std::vector<geom::Vec2> points(n, geom::Vec2{0.0f, 0.0f});
  for (size_t i = 0; i < n; ++i) {
    const D3DXVECTOR3 p = f(static_cast<int>(i));
    points[i] = geom::Vec2{p.x, p.y};
  }
  std::vector<geom::Vec2> directions(n, geom::Vec2{0.0f, 0.0f});
  std::vector<float> lengths(n, 0.0f);
  std::vector<float> cumulative(n + 1, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    // The modulo closes the loop: the last edge runs back to point 0. A square (0,0), (10,0),
    // (10,10), (0,10) gives lengths of 10 and cumulative 0, 10, 20, 30, 40.
    geom::Vec2 d = points[(i + 1) % n] - points[i];
    const float length = geom::Length(d);
    // A zero-length edge keeps direction (0,0) instead of dividing by zero.
    if (length > 0.0f) d = d * (1.0f / length);
    directions[i] = d;
    lengths[i] = length;
    cumulative[i + 1] = cumulative[i] + length;
  }
  points_.swap(points);
  directions_.swap(directions);
  lengths_.swap(lengths);
  cumulative_.swap(cumulative);
}

float ZQI_LoopZerroLine::TotalValue() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }

DS_SafePtr<ZQI_StripeTracer> ZQI_LoopZerroLine::MakeTracer() {
  return DS_SafePtr<ZQI_StripeTracer>(new ZQI_LoopTracer(this));
}

bool ZQI_LoopTracer::NextBasePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) {
  const size_t n = loop_->Points().size();
  // The iterator may equal n, giving point 0 a second time, so n + 1 points come out.
  if (n == 0 || iterator > n) return false;
  const geom::Vec2 p = loop_->Points()[iterator % n];
  outPoint->x = p.x;
  outPoint->y = p.y;
  ++iterator;
  return true;
}

bool ZQI_LoopTracer::WalkAt(float arc, float, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) {
  *outPoint = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  const std::vector<float>& cumulative = loop_->Cumulative();
  const size_t n = loop_->Points().size();
  if (n == 0) return false;
  const float perimeter = cumulative.back();
  size_t k = 0;
  float t = 0.0f;
  if (perimeter > 0.0f) {
    const float a = std::fmod(arc, perimeter);
    if (std::isnan(a)) return false;  // no entry is >= NaN
    const auto it = std::lower_bound(cumulative.begin(), cumulative.end(), a);
    if (it == cumulative.end()) return false;
    // k is the edge before the first entry >= a: on the square, arc 25 finds 30, so k = 2, t = 5
    // and the point is (10,10) + (-1,0) * 5 = (5,10).
    k = it == cumulative.begin() ? 0 : static_cast<size_t>(it - cumulative.begin()) - 1;
    t = a - cumulative[k];
  }
  // A loop of length 0 answers its first point.
  const geom::Vec2 d = loop_->Directions()[k];
  const geom::Vec2 p = loop_->Points()[k] + d * t;
  *outPoint = D3DXVECTOR3(p.x, p.y, 0.0f);
  if (outSecond) *outSecond = D3DXVECTOR3(d.y, -d.x, 0.0f);
  return true;
}
