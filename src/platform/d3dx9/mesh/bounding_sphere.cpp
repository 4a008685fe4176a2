/*
 * Computes a bounding sphere for positions read from a strided array. The centre is the mean
 * position and the radius is the distance to the farthest point, so the sphere encloses every
 * point but need not be the smallest one that does.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3dx9/mesh/d3dx9_mesh.h"

HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* firstPosition, DWORD numVertices, DWORD stride,
                                  D3DXVECTOR3* center, FLOAT* radius)
{
    if (!firstPosition || !center || !radius) return D3DERR_INVALIDCALL;
    auto at = [&](DWORD i) {
        D3DXVECTOR3 p;
        // The position may start at any byte offset inside a vertex, so memcpy reads it without
        // needing float alignment. stride is the byte step between vertices, e.g. 24 for a
        // position followed by a normal.
        std::memcpy(&p, reinterpret_cast<const BYTE*>(firstPosition) + size_t(i) * stride, sizeof p);
        return p;
    };
    D3DXVECTOR3 sum(0, 0, 0);
    for (DWORD i = 0; i < numVertices; ++i) sum += at(i);
    // No points: a sphere of nothing at the origin rather than a centre of 0/0.
    *center = numVertices ? sum * (1.0f / float(numVertices)) : sum;
    float largest = 0;
    for (DWORD i = 0; i < numVertices; ++i) {
        D3DXVECTOR3 d = at(i) - *center;
        largest = std::max(largest, D3DXVec3LengthSq(&d));
    }
    *radius = std::sqrt(largest);
    return D3D_OK;
}
