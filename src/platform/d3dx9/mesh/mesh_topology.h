#pragma once
// Face and vertex bookkeeping of D3DX meshes, apart from any buffer: neighbours across
// edges, the order attribute sorting and compaction give, and the attribute table.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/d3dx9/mesh/d3dx9_mesh.h"

namespace d3dx_mesh {

// For every vertex, the lowest-numbered vertex at exactly the same position.
std::vector<DWORD> SamePositionReps(std::span<const D3DXVECTOR3> positions);

// Three neighbours per face (D3DX_UNUSED_ADJACENCY across an open edge): the face that
// shares the edge's two points, as numbered by `pointReps`.
std::vector<DWORD> FaceAdjacency(std::span<const DWORD> indices, std::span<const DWORD> pointReps);

struct MeshOrder {
    std::vector<DWORD> faceRemap;    // new face -> old face
    std::vector<DWORD> vertexRemap;  // new vertex -> old vertex
    std::vector<D3DXATTRIBUTERANGE> table;
};

// The order OptimizeInplace gives: faces stably sorted by attribute when the flags sort,
// vertices renumbered in order of first use (unused ones dropped) when they compact, and
// the attribute table of the sorted faces.
MeshOrder PlanMeshOrder(DWORD flags, std::span<const DWORD> attributes, std::span<const DWORD> indices,
                        DWORD numVertices);

// The attribute ranges of faces already grouped by attribute, with the span of vertices each uses.
std::vector<D3DXATTRIBUTERANGE> AttributeRanges(std::span<const DWORD> attributes, std::span<const DWORD> indices);

}  // namespace d3dx_mesh
