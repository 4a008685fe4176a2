#pragma once
// Hue, saturation and brightness to RGBA floats, in single precision.

struct RgbaFloat {
    float r, g, b, a;
};

// Hue in degrees, saturation and brightness in percent. The standard six-sector conversion;
// hues of 360 and above fall into the last sector unwrapped, and saturation or brightness
// above 100 give components above 1 (not clamped). Alpha is always 1.
RgbaFloat HsbToRgba(unsigned hue, unsigned saturation, unsigned brightness);
