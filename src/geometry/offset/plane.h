#pragma once
// Planar (x, y) arithmetic for the offset code.
#include <cmath>

namespace geom {

struct Vec2 {
  float x, y;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline bool IsZero(Vec2 a) { return a.x == 0.0f && a.y == 0.0f; }
// Unit vector, or (0, 0) for a zero or non-finite one.
inline Vec2 Normalize(Vec2 a) {
  const float l = Length(a);
  if (!(l > 0.0f) || !std::isfinite(l)) return {0.0f, 0.0f};
  return {a.x / l, a.y / l};
}
// Within 1e-6 in x and in y, compared in double precision.
inline bool SameOrigin(Vec2 a, Vec2 b) {
  return std::fabs(static_cast<double>(a.x) - b.x) < 1e-6 && std::fabs(static_cast<double>(a.y) - b.y) < 1e-6;
}

}  // namespace geom
