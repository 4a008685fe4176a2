#pragma once
// Velocities of wavefront vertices spread over a convex corner.
#include "geometry/offset/plane.h"

namespace geom {

// A vertex at a corner whose sine is (nearly) zero would move without bound; its speed is
// held to this.
constexpr float kMaxWavefrontSpeed = 1.0e6f;

// Calls emit(velocity) for unit directions strictly between the unit normals na and nb,
// ordered from na to nb, halving the arc until no step is wider than about 45 degrees.
template <typename Emit>
void AddFan(Vec2 na, Vec2 nb, Emit&& emit, int depth = 0) {
  if (Dot(na, nb) >= 0.707f) return;
  // Opposite normals have no middle: halving towards (0, 0) would recurse for ever.
  const Vec2 m = Normalize(na + nb);
  if (IsZero(m) || depth > 8) return;
  AddFan(na, m, emit, depth + 1);
  emit(m);
  AddFan(m, nb, emit, depth + 1);
}

}  // namespace geom
