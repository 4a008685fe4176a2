#pragma once
// Plane geometry used to check offset outlines against their base lines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/vec3.h"
#include "platform/win32/crt_rand.h"

namespace offset_test {

struct Pt {
  float x, y;
};

// Distance from p to the polyline, and the side of the nearest segment it lies on:
// positive on the side of that segment's normal (dy, -dx).
inline double SignedDistance(const std::vector<Pt>& line, double px, double py) {
  double best = 1e300, side = 0.0;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = line[i].x, ay = line[i].y;
    const double dx = line[i + 1].x - ax, dy = line[i + 1].y - ay;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double cx = ax + t * dx - px, cy = ay + t * dy - py;
    const double dist = std::sqrt(cx * cx + cy * cy);
    if (dist < best - 1e-9) {
      best = dist;
      side = (px - ax) * dy - (py - ay) * dx;
    }
  }
  return side < 0 ? -best : best;
}

// Uniform in [lo, hi] from the scene's one random source.
inline float Uniform(float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(crt::rand()) / static_cast<float>(crt::RAND_MAX_VALUE);
}

inline bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace offset_test
