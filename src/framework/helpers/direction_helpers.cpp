/*
 * Builds random directions, either in the XY plane or tilted about Y, from RandomUnit draws. Also
 * composes small D3DX matrices for scaling about a point and turning about Z.
 */
#include "framework/helpers/direction_helpers.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"

namespace {

constexpr float kPi = 3.1415927f;

D3DXVECTOR3 TurnedAboutZ(float length, float degrees)
{
    D3DXMATRIX rz;
    // Negating the angle makes positive degrees turn clockwise under D3DX's row-vector rotation:
    // 90 degrees maps (L,0,0) to (0,-L,0).
    D3DXMatrixRotationZ(&rz, degrees * -kPi / 180.0f);
    D3DXVECTOR3 v(length, 0.0f, 0.0f), out;
    D3DXVec3TransformCoord(&out, &v, &rz);
    return out;
}

}  // namespace

D3DXVECTOR3 RandomDirectionZ(float length, float minDegrees, float maxDegrees)
{
    return TurnedAboutZ(length, minDegrees + RandomUnit() * (maxDegrees - minDegrees));
}

D3DXVECTOR3 RandomDirectionZY(float length, float minDegrees, float maxDegrees)
{
    float d = maxDegrees - minDegrees;
    D3DXVECTOR3 v = TurnedAboutZ(length, minDegrees + RandomUnit() * d);
    D3DXMATRIX ry;
    // Unlike the Z turn, this angle is not negated. With min 0 and max 90, d = 90, and the Y turn
    // falls within [-45, 45] degrees.
    D3DXMatrixRotationY(&ry, (-d / 2.0f + RandomUnit() * d) * kPi / 180.0f);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &ry);
    return out;
}

D3DXMATRIX MatrixScalingAboutPoint(const D3DXVECTOR3& pivot, float sx, float sy, float sz)
{
    D3DXMATRIX to, scale, back, m;
    D3DXMatrixTranslation(&to, -pivot.x, -pivot.y, -pivot.z);
    D3DXMatrixScaling(&scale, sx, sy, sz);
    D3DXMatrixTranslation(&back, pivot.x, pivot.y, pivot.z);
    // Row vectors take the translation first. With pivot (1,0,0) and sx 2, the point (2,0,0) goes
    // to (1,0,0), then (2,0,0), then (3,0,0), and the pivot stays fixed.
    D3DXMatrixMultiply(&m, &to, &scale);
    D3DXMatrixMultiply(&m, &m, &back);
    return m;
}

D3DXMATRIX MatrixRotationZBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    float c = D3DXVec3Dot(&a, &b);
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &a, &b);
    float l = D3DXVec3Length(&n);
    if (l > 0.0f) {
        // For a = (1,0,0) and b = (0,1,0), c = 0 and s = 1, and b x M = (1,0,0). Dot and cross are
        // not normalised, so longer vectors also scale.
        float s = std::copysign(l, n.z);
        m._11 = m._22 = c;
        m._21 = s;
        m._12 = -s;
    }
    return m;
}
