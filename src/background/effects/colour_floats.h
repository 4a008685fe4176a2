#pragma once
// Stored colours (COLORREF, red in the low byte) as the floats the shaders take.
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/win_types.h"

inline D3DXVECTOR3 ColourFloats(COLORREF c)
{
    return D3DXVECTOR3(float(c & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f, float((c >> 16) & 0xFF) / 255.0f);
}
