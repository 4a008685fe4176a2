/*
 * Converts hue, saturation and brightness to RGBA floats with the six-sector formula.
 */
#include "framework/paramblocks/hsb.h"

#include <cmath>

RgbaFloat HsbToRgba(unsigned hue, unsigned saturation, unsigned brightness)
{
    const float s = static_cast<float>(saturation) * 0.01f;
    const float v = static_cast<float>(brightness) * 0.01f;
    // Zero saturation gives grey at the brightness level, whatever the hue.
    if (s == 0.0f) return {v, v, v, 1.0f};
    // Sector index and fraction: hue 90 gives h 1.5, i 1, f 0.5, so case 1 returns q, v, p.
    const float h = static_cast<float>(hue) / 60.0f;
    const int i = static_cast<int>(std::floor(h));
    const float f = h - static_cast<float>(i);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - f * s);
    const float t = v * (1.0f - (1.0f - f) * s);
    switch (i) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
    }
}
