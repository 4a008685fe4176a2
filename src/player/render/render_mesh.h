#pragma once
// A regular grid of position-UV vertices on which the background effects and the 2D text
// deform a picture: (cols + 1) x (rows + 1) vertices, two triangles per cell.
#include "player/render/quad_geometry.h"
#include "player/render/simple_mesh.h"
#include "player/render/vertex_formats.h"

// {x, y, z, u, v} of a grid corner.
using GridCorner = QuadCorner;

// Index buffer of a grid with vx vertices per row and vy per column: per cell, row by row,
// base, base + 1, base + vx, base + vx, base + 1, base + vx + 1 (base = k + vx j). Its
// primitive count is the triangle count; fewer than 2 vertices either way makes none.
MeshIndices CreateGridIndexBuffer(int vx, int vy);

class RenderMesh : public DS_IndexedMesh<PositionUVVertex> {
public:
    // cols x rows cells; a negative count makes an empty grid.
    void SetGrid(int cols, int rows);
    // Every vertex blended bilinearly from the corners: a at column 0 of row 0, b at the
    // last column of row 0, c at column 0 of the last row, d at the last column of the
    // last row.
    void FillGridVertices(const GridCorner& a, const GridCorner& b, const GridCorner& c, const GridCorner& d);
    // Shares other's buffers and copies its node, counts and grid size. The controller stays
    // with its owner: the copy has none.
    void CopyFrom(const RenderMesh& other);

    int cols = 0;
    int rows = 0;
};
