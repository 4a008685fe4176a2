#pragma once
// Small geometry the sprite kinds share: uniform draws, axes turned by a matrix, and how far
// a quad's down axis leans sideways for a band or blade standing at an angle.
#include <cmath>

#include "framework/helpers/math_helpers.h"
#include "platform/d3dx9/math/d3dx9_math.h"

constexpr float kSpritePi = 3.14159265358979f;
constexpr float kSpriteDegrees = kSpritePi / 180.0f;

// a + r (b - a), one draw of rand().
inline float UniformBetween(float a, float b) { return a + RandomUnit() * (b - a); }

// v as a direction turned by m.
inline D3DXVECTOR3 TurnedBy(const D3DXVECTOR3& v, const D3DXMATRIX& m)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

// 1 / tan of the angle. At 0 and 180 degrees (and for an angle that is no number) the band
// stands upright instead of reaching to infinity.
inline float LeanOfRadians(float radians)
{
    const float t = std::tan(radians);
    if (!(std::fabs(t) > 1e-6f)) return 0.0f;
    const float lean = 1.0f / t;
    return std::isfinite(lean) ? lean : 0.0f;
}

// A sway of (s x amplitude) degrees from upright, as the lean of the angle 90 - that sway.
inline float LeanOfSway(float s, float amplitudeDegrees)
{
    return LeanOfRadians((180.0f - (s * amplitudeDegrees + 90.0f)) * kSpriteDegrees);
}
