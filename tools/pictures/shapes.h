#pragma once
// Distance-based shapes in the -1..1 square, antialiased by a soft edge.
#include <cmath>

#include "pictures/canvas.h"

namespace pictures {

constexpr float kPi = 3.14159265f;

inline float Radius(float u, float v) { return std::sqrt(u * u + v * v); }

// 1 inside, 0 outside, with an edge `soft` wide around `distance` = 0 (negative inside).
inline float Coverage(float distance, float soft) { return Clamp01(0.5f - distance / soft); }

// Distance from (u, v) to the segment a-b.
inline float SegmentDistance(float u, float v, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = Clamp01(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy));
    return Radius(u - ax - t * dx, v - ay - t * dy);
}

// Signed distance to a regular star (points = 0 gives a polygon of `sides` corners).
inline float StarDistance(float u, float v, int points, float outer, float inner)
{
    const float angle = std::atan2(v, u) + kPi / 2;
    const float sector = 2 * kPi / float(points);
    const float local = std::fmod(angle + 100 * sector, sector) / sector;  // 0..1 across a point
    const float edge = inner + (outer - inner) * std::fabs(1 - 2 * local);
    return Radius(u, v) - edge;
}

}  // namespace pictures
