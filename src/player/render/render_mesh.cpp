/*
 * Builds and fills the regular grids of RenderMesh. SetGrid sizes the vertex buffer and makes a
 * matching triangle-list index buffer. FillGridVertices then writes every vertex by bilinear
 * blending of four corners, and CopyFrom makes a mesh share another's buffers. Vertex k of row j
 * sits at k + (cols + 1) j in both the vertex writes and the index buffer. FillGridVertices writes
 * nothing unless SetGrid has made enough vertices.
 */
#include "player/render/render_mesh.h"

#include <climits>

namespace {

// from + (to - from) x i / n, componentwise; a single row or column (n 0) sits at from.
GridCorner Blend(const GridCorner& from, const GridCorner& to, int i, int n)
{
    if (n <= 0) return from;
    const float fi = float(i), fn = float(n);
    auto at = [&](float f, float t) { return f + (t - f) * fi / fn; };
    return {at(from.x, to.x), at(from.y, to.y), at(from.z, to.z), at(from.u, to.u), at(from.v, to.v)};
}

}  // namespace

MeshIndices CreateGridIndexBuffer(int vx, int vy)
{
    MeshIndices grid;
    if (vx < 2 || vy < 2) return grid;
    const UINT64 cellsPerRow = UINT64(vx - 1);
    // The count is computed in 64 bits so that large grids do not wrap before Create sees it.
    const UINT64 count = 6 * cellsPerRow * UINT64(vy - 1);
    grid.Create(count, UINT64(vx) * UINT64(vy));
    grid.primitiveCount = grid.count / 3;
    const UINT64 row = UINT64(vx);
    grid.Fill([&](UINT i) {
        static constexpr UINT64 kCorner[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
        const UINT64 cell = i / 6;
        // Example: vx 3 and vy 2 give 2 cells and 12 indices. Cell 1 has base 1 and indices 1, 2,
        // 4, 4, 2, 5.
        const UINT64 base = cell % cellsPerRow + row * (cell / cellsPerRow);
        return base + kCorner[i % 6][0] + row * kCorner[i % 6][1];
    });
    return grid;
}

void RenderMesh::SetGrid(int newCols, int newRows)
{
    cols = newCols;
    rows = newRows;
    // This is computed in 64 bits: 65535 columns and rows give 65536 squared, which is past
    // INT_MAX and would wrap in int.
    const INT64 vertexCount = (INT64(newCols) + 1) * (INT64(newRows) + 1);
    // Negative sizes, and sizes whose vertex count no int holds, make an empty grid.
    const bool empty = newCols < 0 || newRows < 0 || vertexCount > INT_MAX;
    vertices.CreateTex1(empty ? 0 : int(vertexCount));
    primitiveType = D3DPT_TRIANGLELIST;
    // The mesh's own primitive count stays 0; the triangle count is carried by indices.
    primitiveCount = 0;
    indices = empty ? MeshIndices() : CreateGridIndexBuffer(newCols + 1, newRows + 1);
}

void RenderMesh::FillGridVertices(const GridCorner& a, const GridCorner& b, const GridCorner& c, const GridCorner& d)
{
    if (cols < 0 || rows < 0) return;
    const UINT64 needed = (UINT64(cols) + 1) * (UINT64(rows) + 1);
    // This stops when the buffer holds fewer vertices than the grid needs, as with the empty
    // buffer SetGrid makes for oversized or negative sizes.
    if (needed > vertices.count) return;
    PositionUVVertex* v = vertices.Lock<PositionUVVertex>(UINT(needed));
    if (!v) return;
    for (int i = 0; i <= rows; ++i) {
        // Each row first blends down the left edge from a to c and down the right edge from b to
        // d, then each column blends across between them.
        const GridCorner left = Blend(a, c, i, rows), right = Blend(b, d, i, rows);
        for (int j = 0; j <= cols; ++j) {
            const GridCorner p = Blend(left, right, j, cols);
            v[size_t(j) + size_t(i) * (size_t(cols) + 1)] = {p.x, p.y, p.z, p.u, p.v};
        }
    }
    vertices.Unlock();
}

void RenderMesh::CopyFrom(const RenderMesh& other)
{
    // A self-copy would release the buffers before reading them back.
    if (&other == this) return;
    CopyNodeFrom(other);
    vertices.Release();
    vertices.buffer = other.vertices.buffer;
    vertices.count = other.vertices.count;
    primitiveType = other.primitiveType;
    primitiveCount = other.primitiveCount;
    indices.Release();
    indices.buffer = other.indices.buffer;
    indices.primitiveCount = other.indices.primitiveCount;
    indices.format = other.indices.format;
    indices.count = other.indices.count;
    cols = other.cols;
    rows = other.rows;
}
