#pragma once
// Random directions and small matrices shared by emitters, particles and their transforms.
// Angles are in degrees; matrices follow the row-vector convention (v' = v x M).
#include "platform/d3dx9/math/d3dx9_math.h"

// (length, 0, 0) turned by -a degrees about Z, a uniform in [minDegrees, maxDegrees]:
// (length cos a, -length sin a, 0). One rand() per call.
D3DXVECTOR3 RandomDirectionZ(float length, float minDegrees, float maxDegrees);
// As RandomDirectionZ, then turned about Y by a uniform angle in [-d/2, d/2] degrees,
// d = maxDegrees - minDegrees. Two rand() per call, in that order.
D3DXVECTOR3 RandomDirectionZY(float length, float minDegrees, float maxDegrees);
// Scaling by (sx, sy, sz) about pivot: Translation(-pivot) x Scaling x Translation(pivot).
D3DXMATRIX MatrixScalingAboutPoint(const D3DXVECTOR3& pivot, float sx, float sy, float sz);
// A rotation about Z built from a . b and |a x b| (signed by the cross product's z); for
// unit vectors in the XY plane it turns b onto a. Parallel or zero vectors give identity.
D3DXMATRIX MatrixRotationZBetween(const D3DXVECTOR3& a, const D3DXVECTOR3& b);
