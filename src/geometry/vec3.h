#pragma once
// Helpers on the 3-float point type that the curve code needs beyond its operators.
#include <cmath>

#include "platform/d3dx9/math/d3dx9_math.h"

namespace geom {

inline D3DXVECTOR3 Vec3(float x, float y, float z = 0.0f) { return D3DXVECTOR3(x, y, z); }
inline D3DXVECTOR3 Sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline D3DXVECTOR3 Add(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return D3DXVECTOR3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline D3DXVECTOR3 Scale(const D3DXVECTOR3& a, float s) { return D3DXVECTOR3(a.x * s, a.y * s, a.z * s); }
inline float Length(const D3DXVECTOR3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
// A zero (or non-finite) vector normalises to zero instead of to NaN.
inline D3DXVECTOR3 Normalize(const D3DXVECTOR3& a) {
  const float l = Length(a);
  if (!(l > 0.0f) || !std::isfinite(l)) return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  return D3DXVECTOR3(a.x / l, a.y / l, a.z / l);
}
inline bool Equal(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace geom
