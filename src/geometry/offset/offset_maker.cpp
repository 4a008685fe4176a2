#include "geometry/offset/offset_maker.h"

bool ZQI_StripeTracer::NextPositiveSidePoint(uint32_t&, D3DXVECTOR3*) { return false; }
bool ZQI_StripeTracer::NextNegativeSidePoint(uint32_t&, D3DXVECTOR3*) { return false; }

void ZQI_PointCurveOffseter::SetPoints(int count, PointSource f) {
  // Taken only once f has answered for every index: a throwing f leaves the old points.
  std::vector<geom::Vec2> points(count > 0 ? static_cast<size_t>(count) : 0);
  for (int i = 0; i < count; ++i) {
    const D3DXVECTOR3 p = f(i);
    points[static_cast<size_t>(i)] = geom::Vec2{p.x, p.y};
  }
  points_.swap(points);
}
