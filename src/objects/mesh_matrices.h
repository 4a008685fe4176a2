/*
 * Wraps the D3DX matrix builders so controllers can compose matrices by value with angles in
 * degrees. D3DX uses row vectors, so in a product A * B, A acts first.
 */
#pragma once
// The matrices the mesh controllers build, by value; angles in degrees.
#include "platform/d3dx9/math/d3dx9_math.h"

namespace meshmath {

// For example, 90 degrees gives about 1.5708 radians.
inline float Radians(float degrees) { return degrees * 3.14159265358979f / 180.0f; }

inline D3DXMATRIX Scaling(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, z);
    return m;
}
inline D3DXMATRIX Scaling(float s) { return Scaling(s, s, s); }
inline D3DXMATRIX Translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}
inline D3DXMATRIX RotX(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationX(&m, Radians(degrees));
    return m;
}
inline D3DXMATRIX RotY(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, Radians(degrees));
    return m;
}
inline D3DXMATRIX RotZ(float degrees)
{
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, Radians(degrees));
    return m;
}

}  // namespace meshmath
