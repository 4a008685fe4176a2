#pragma once
// Rectangles of target pixels (right and bottom exclusive) for limiting passes to the part of
// a target that can change.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/d3d9/d3d9.h"

inline bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

inline bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// r grown by by pixels on every side, then limited to bounds.
inline RECT GrownWithin(const RECT& r, std::int64_t by, const RECT& bounds)
{
    auto clamp = [](std::int64_t v, LONG lo, LONG hi) { return LONG(std::clamp<std::int64_t>(v, lo, hi)); };
    return RECT{clamp(std::int64_t(r.left) - by, bounds.left, bounds.right),
                clamp(std::int64_t(r.top) - by, bounds.top, bounds.bottom),
                clamp(std::int64_t(r.right) + by, bounds.left, bounds.right),
                clamp(std::int64_t(r.bottom) + by, bounds.top, bounds.bottom)};
}

// The pixels of a target of width x height that read a texel of r in a texture of
// fromWidth x fromHeight stretched over it, by a pixel's nearest texel or its filtered
// neighbours: r scaled, a pixel wider on every side, within the target.
inline RECT ScaledRect(const RECT& r, UINT fromWidth, UINT fromHeight, UINT width, UINT height)
{
    const double sx = fromWidth ? double(width) / double(fromWidth) : 0.0;
    const double sy = fromHeight ? double(height) / double(fromHeight) : 0.0;
    const RECT scaled{LONG(std::floor(double(r.left) * sx)), LONG(std::floor(double(r.top) * sy)),
                      LONG(std::ceil(double(r.right) * sx)), LONG(std::ceil(double(r.bottom) * sy))};
    return GrownWithin(scaled, 1, RECT{0, 0, LONG(width), LONG(height)});
}
