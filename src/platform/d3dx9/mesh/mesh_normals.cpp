/*
 * Computes vertex normals in place. D3DXComputeNormals reads the 16- or 32-bit indices and the
 * positions. When adjacency is given, a union-find (Root, JoinAcrossAdjacency) merges copies of a
 * point on neighbouring faces. Angle-weighted face normals are summed into each set's root, and
 * the normalised sum is written to every member's normal slot. The vertex buffer stays locked from
 * reading the positions until the normals are written.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/d3d9/device_impl.h"
#include "platform/d3dx9/mesh/d3dx9_mesh.h"

namespace {

// Union-find over vertices; each set ends up named by its lowest vertex.
DWORD Root(std::vector<DWORD>& parent, DWORD v)
{
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    // Path halving: each step points a vertex at its grandparent, which shortens later searches.
    return v;
}

// Exact comparison: 0 and -0 match, and a NaN coordinate matches nothing.
bool SamePosition(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Copies of one point on faces joined across an edge share one normal.
void JoinAcrossAdjacency(const std::vector<DWORD>& indices, const std::vector<D3DXVECTOR3>& positions,
                         const DWORD* adjacency, std::vector<DWORD>& parent)
{
    const size_t faces = indices.size() / 3;
    for (size_t f = 0; f < faces; ++f) {
        for (size_t k = 0; k < 3; ++k) {
            const DWORD g = adjacency[f * 3 + k];
            // Skips D3DX_UNUSED_ADJACENCY and any neighbour number beyond the face count.
            if (g >= faces) continue;
            for (size_t a = 0; a < 3; ++a) {
                for (size_t b = 0; b < 3; ++b) {
                    const DWORD u = indices[f * 3 + a], w = indices[size_t(g) * 3 + b];
                    // All nine corner pairs of the two faces are tried, so every shared point is
                    // joined, not just the ends of the shared edge.
                    if (!SamePosition(positions[u], positions[w])) continue;
                    const DWORD ru = Root(parent, u), rw = Root(parent, w);
                    // Hanging the larger root under the smaller keeps each set's lowest-numbered
                    // vertex as its root.
                    if (ru != rw) parent[std::max(ru, rw)] = std::min(ru, rw);
                }
            }
        }
    }
}

}  // namespace

HRESULT D3DXComputeNormals(ID3DXBaseMesh* mesh, const DWORD* adjacency)
{
    if (!mesh || !(mesh->GetFVF() & D3DFVF_NORMAL)) return D3DERR_INVALIDCALL;
    UINT stride = 0;
    // DecodeFvf supplies the vertex stride and element offsets; the last NORMAL element's offset
    // is where results are written.
    const auto elements = d3d9gl::DecodeFvf(mesh->GetFVF(), &stride);
    size_t normalAt = 0;
    for (const D3DVERTEXELEMENT9& e : elements) {
        if (e.Usage == D3DDECLUSAGE_NORMAL) normalAt = e.Offset;
    }
    const DWORD numVertices = mesh->GetNumVertices(), numFaces = mesh->GetNumFaces();
    const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;

    std::vector<DWORD> indices(size_t(numFaces) * 3);
    void* data = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data))) return D3DERR_INVALIDCALL;
    for (size_t i = 0; i < indices.size(); ++i) {
        WORD narrow = 0;
        if (wide) std::memcpy(&indices[i], static_cast<BYTE*>(data) + i * 4, 4);
        else std::memcpy(&narrow, static_cast<BYTE*>(data) + i * 2, 2), indices[i] = narrow;
    }
    mesh->UnlockIndexBuffer();
    // Every index is checked before it is used to look up a position.
    for (DWORD index : indices) {
        if (index >= numVertices) return D3DERR_INVALIDCALL;
    }

    if (FAILED(mesh->LockVertexBuffer(0, &data))) return D3DERR_INVALIDCALL;
    auto* bytes = static_cast<BYTE*>(data);
    std::vector<D3DXVECTOR3> positions(numVertices);
    // The first 12 bytes of each vertex are taken as x, y, z, since the FVF layout puts the
    // position first.
    for (DWORD v = 0; v < numVertices; ++v) std::memcpy(&positions[v], bytes + size_t(v) * stride, 12);

    std::vector<DWORD> parent(numVertices);
    // Each vertex starts as its own set; without adjacency no sets merge, so only faces that name
    // a vertex contribute to it.
    std::iota(parent.begin(), parent.end(), 0u);
    if (adjacency) JoinAcrossAdjacency(indices, positions, adjacency, parent);

    // Each face adds its unit normal to its corners, weighted by the corner's angle.
    std::vector<D3DXVECTOR3> sums(numVertices, D3DXVECTOR3(0, 0, 0));
    for (size_t f = 0; f < numFaces; ++f) {
        const DWORD* corner = &indices[f * 3];
        D3DXVECTOR3 e1 = positions[corner[1]] - positions[corner[0]];
        D3DXVECTOR3 e2 = positions[corner[2]] - positions[corner[0]];
        D3DXVECTOR3 normal;
        D3DXVec3Cross(&normal, &e1, &e2);
        // Degenerate faces (zero-area cross product) add nothing.
        if (D3DXVec3LengthSq(&normal) == 0) continue;
        D3DXVec3Normalize(&normal, &normal);
        for (int k = 0; k < 3; ++k) {
            D3DXVECTOR3 a = positions[corner[(k + 1) % 3]] - positions[corner[k]];
            D3DXVECTOR3 b = positions[corner[(k + 2) % 3]] - positions[corner[k]];
            const float lengths = D3DXVec3Length(&a) * D3DXVec3Length(&b);
            if (lengths == 0) continue;
            // The clamp keeps rounding from pushing the cosine outside [-1, 1], where acos would
            // give NaN. Example: the right-angle corner of a right triangle adds the unit normal
            // times about 1.571.
            const float angle = std::acos(std::clamp(D3DXVec3Dot(&a, &b) / lengths, -1.0f, 1.0f));
            // Sums go to the set's root, so all merged copies receive the same total.
            sums[Root(parent, corner[k])] += normal * angle;
        }
    }
    for (DWORD v = 0; v < numVertices; ++v) {
        D3DXVECTOR3 normal = sums[Root(parent, v)];
        // A vertex used by no face keeps a zero normal instead of being normalised.
        if (D3DXVec3LengthSq(&normal) > 0) D3DXVec3Normalize(&normal, &normal);
        std::memcpy(bytes + size_t(v) * stride + normalAt, &normal, 12);
    }
    mesh->UnlockVertexBuffer();
    return D3D_OK;
}
