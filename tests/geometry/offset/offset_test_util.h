#pragma once
// Plane geometry used to check offset outlines against their base lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/offset/offset_maker.h"
#include "geometry/vec3.h"
#include "platform/win32/crt_rand.h"

namespace offset_test {

struct Pt {
  float x, y;
};

// Feeds a polyline to a maker; z (which makers drop) is set to a given value.
inline void SetLine(ZQI_PointCurveOffseter& maker, const std::vector<Pt>& line, float z = 0.0f) {
  maker.SetPoints(static_cast<int>(line.size()), [&](int i) { return D3DXVECTOR3(line[i].x, line[i].y, z); });
}

// Distance from p to the polyline, signed by the side it lies on: positive on the side of
// the normal (dy, -dx). At a joint the side is taken across the sum of both normals.
inline double SignedDistance(const std::vector<Pt>& line, double px, double py) {
  auto normal = [&](size_t i) {
    const double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
    const double l = std::sqrt(dx * dx + dy * dy);
    return l > 0 ? std::pair<double, double>(dy / l, -dx / l) : std::pair<double, double>(0.0, 0.0);
  };
  double best = 1e300, side = 0.0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = line[i].x, ay = line[i].y;
    const double dx = line[i + 1].x - ax, dy = line[i + 1].y - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = ax + t * dx, cy = ay + t * dy;
    const double dist = std::hypot(px - cx, py - cy);
    if (dist < best - 1e-9) {
      best = dist;
      auto [nx, ny] = normal(i);
      if (t == 0.0 && i > 0) {
        nx += normal(i - 1).first;
        ny += normal(i - 1).second;
      } else if (t == 1.0 && i + 2 < line.size()) {
        nx += normal(i + 1).first;
        ny += normal(i + 1).second;
      }
      side = (px - cx) * nx + (py - cy) * ny;
    }
  }
  return side < 0 ? -best : best;
}

// Uniform in [lo, hi] from the scene's one random source.
inline float Uniform(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(crt::rand()) / static_cast<float>(crt::RAND_MAX_VALUE);
}

// count points in [0, 100] x [0, 100]; about one in repeatOneIn repeats the point before
// it, shifted along x by up to jitter.
inline std::vector<Pt> RandomLine(int count, int repeatOneIn, float jitter = 0.0f) {
  std::vector<Pt> line;
  for (int i = 0; i < count; ++i) {
    if (!line.empty() && crt::rand() % repeatOneIn == 0) {
      line.push_back({line.back().x + (jitter > 0.0f ? Uniform(-jitter, jitter) : 0.0f), line.back().y});
    } else {
      line.push_back({Uniform(0, 100), Uniform(0, 100)});
    }
  }
  return line;
}

inline bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace offset_test
