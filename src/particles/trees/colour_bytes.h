#pragma once
// Vertex colours of the tree kinds: each channel is a float scaled to 0..255, truncated and
// kept to its low 8 bits, so products above 1 wrap as they always have. NaN and floats beyond
// the int range give 0 instead of trapping.
#include <cstdint>

#include "framework/helpers/math_helpers.h"

inline std::uint32_t WrappedColourByte(float channel255)
{
    return static_cast<std::uint32_t>(TruncateFloatToInt(channel255)) & 0xFFu;
}

// Channels in 0..1 (before the x 255) packed as ARGB.
inline std::uint32_t PackWrappedArgb(float r, float g, float b, float a)
{
    return WrappedColourByte(a * 255.0f) << 24 | WrappedColourByte(r * 255.0f) << 16 |
           WrappedColourByte(g * 255.0f) << 8 | WrappedColourByte(b * 255.0f);
}
