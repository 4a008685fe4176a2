/*
 * Index and attribute bookkeeping with no buffers involved. SamePositionReps maps each vertex to
 * the lowest-numbered vertex at the identical position. FaceAdjacency pairs faces that share an
 * edge between those representatives. PlanMeshOrder chooses the face order and vertex renumbering
 * for OptimizeInplace, then builds the attribute table with AttributeRanges over the reordered
 * faces in the new numbering.
 */
#include "platform/d3dx9/mesh/mesh_topology.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

namespace d3dx_mesh {

std::vector<DWORD> SamePositionReps(std::span<const D3DXVECTOR3> positions)
{
    // Vertex numbers are sorted, not the positions themselves, so each result can be written back
    // at its original slot.
    std::vector<DWORD> order(positions.size());
    std::iota(order.begin(), order.end(), 0u);
    auto key = [&](DWORD v) { return std::tie(positions[v].x, positions[v].y, positions[v].z); };
    // A NaN coordinate (a damaged file) is ordered after every number, so the sort still sees a
    // strict weak order; NaN equals nothing below, so such a vertex stays its own.
    auto below = [](float a, float b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) {
        const D3DXVECTOR3 &p = positions[a], &q = positions[b];
        // Lexicographic order on x, then y, then z, using the NaN-aware comparison.
        if (below(p.x, q.x) || below(q.x, p.x)) return below(p.x, q.x);
        if (below(p.y, q.y) || below(q.y, p.y)) return below(p.y, q.y);
        return below(p.z, q.z);
    });
    std::vector<DWORD> reps(positions.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Stable sort: the first of a run of equal positions has the lowest number.
        const bool same = i > 0 && key(order[i]) == key(order[i - 1]);
        // Example: positions v0=(1,0,0), v1=(0,0,0), v2=(1,0,0) sort to 1, 0, 2 and give reps [0,
        // 1, 0].
        reps[order[i]] = same ? reps[order[i - 1]] : order[i];
    }
    return reps;
}

std::vector<DWORD> FaceAdjacency(std::span<const DWORD> indices, std::span<const DWORD> pointReps)
{
    const size_t faces = indices.size() / 3;
    std::vector<DWORD> adjacency(faces * 3, D3DX_UNUSED_ADJACENCY);
    // Each undirected edge remembers the first face edge seen on it until a second claims it.
    std::map<std::pair<DWORD, DWORD>, DWORD> open;
    for (size_t f = 0; f < faces; ++f) {
        for (DWORD k = 0; k < 3; ++k) {
            // Comparing representatives lets split copies of one point close an edge.
            DWORD a = pointReps[indices[f * 3 + k]], b = pointReps[indices[f * 3 + (k + 1) % 3]];
            // An edge whose two ends are the same point links nothing.
            if (a == b) continue;
            // minmax makes the key independent of winding, so the opposite directions of a shared
            // edge meet.
            auto [it, inserted] = open.try_emplace(std::minmax(a, b), DWORD(f * 3 + k));
            if (inserted) continue;
            const DWORD other = it->second;
            // A face cannot be its own neighbour when one edge appears twice in it.
            if (other / 3 != f) {
                adjacency[f * 3 + k] = other / 3;
                adjacency[other] = DWORD(f);
            }
            // Closing the edge means a third face on it starts a new pair. For faces 0, 1 and 2 on
            // one edge, 0 and 1 are paired and 2 stays unused unless a fourth face arrives.
            open.erase(it);
        }
    }
    return adjacency;
}

std::vector<D3DXATTRIBUTERANGE> AttributeRanges(std::span<const DWORD> attributes, std::span<const DWORD> indices)
{
    std::vector<D3DXATTRIBUTERANGE> table;
    for (DWORD f = 0; f < attributes.size(); ++f) {
        if (table.empty() || table.back().AttribId != attributes[f]) {
            // A new range opens whenever the attribute changes, so an id that reappears later gets
            // a second range. VertexStart ~0u lets the first min take the first index, and
            // VertexCount 0 marks an empty span.
            table.push_back({attributes[f], f, 0, ~0u, 0});
        }
        D3DXATTRIBUTERANGE& range = table.back();
        ++range.FaceCount;
        for (DWORD k = 0; k < 3; ++k) {
            const DWORD v = indices[size_t(f) * 3 + k];
            // The span runs from the lowest to the highest index used, including any gaps.
            // Example: indices 5, 3, 7 give start 5, count 1; then start 3, count 3; then start 3,
            // count 5.
            const DWORD end = range.VertexCount ? range.VertexStart + range.VertexCount : 0;
            const DWORD start = std::min(range.VertexStart, v);
            range.VertexCount = std::max(end, v + 1) - start;
            range.VertexStart = start;
        }
    }
    return table;
}

MeshOrder PlanMeshOrder(DWORD flags, std::span<const DWORD> attributes, std::span<const DWORD> indices,
                        DWORD numVertices)
{
    constexpr DWORD kSorting = D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER;
    const bool sort = flags & kSorting;
    // Any sorting flag implies compaction too, unless D3DXMESHOPT_IGNOREVERTS is set.
    const bool compact = (flags & (kSorting | D3DXMESHOPT_COMPACT)) && !(flags & D3DXMESHOPT_IGNOREVERTS);
    MeshOrder order;
    order.faceRemap.resize(attributes.size());
    std::iota(order.faceRemap.begin(), order.faceRemap.end(), 0u);
    if (sort) {
        std::stable_sort(order.faceRemap.begin(), order.faceRemap.end(),
                         [&](DWORD a, DWORD b) { return attributes[a] < attributes[b]; });
    }
    if (compact) {
        std::vector<DWORD> newNumber(numVertices, ~0u);
        // Numbering follows first use in the possibly sorted face order; vertices that no face
        // uses get no new number and are dropped.
        for (DWORD face : order.faceRemap) {
            for (DWORD k = 0; k < 3; ++k) {
                const DWORD v = indices[size_t(face) * 3 + k];
                if (newNumber[v] != ~0u) continue;
                newNumber[v] = DWORD(order.vertexRemap.size());
                order.vertexRemap.push_back(v);
            }
        }
    } else {
        order.vertexRemap.resize(numVertices);
        std::iota(order.vertexRemap.begin(), order.vertexRemap.end(), 0u);
    }
    if (sort) {
        // Dropped vertices keep 0 here, but they are never looked up, since only indices of kept
        // faces are renumbered.
        std::vector<DWORD> newNumber(numVertices, 0);
        for (DWORD v = 0; v < order.vertexRemap.size(); ++v) newNumber[order.vertexRemap[v]] = v;
        std::vector<DWORD> sortedAttributes, sortedIndices;
        for (DWORD face : order.faceRemap) {
            sortedAttributes.push_back(attributes[face]);
            for (DWORD k = 0; k < 3; ++k) sortedIndices.push_back(newNumber[indices[size_t(face) * 3 + k]]);
        }
        // The table is built from the reordered faces in the new vertex numbering, so its vertex
        // spans refer to the new vertices.
        order.table = AttributeRanges(sortedAttributes, sortedIndices);
    }
    return order;
}

}  // namespace d3dx_mesh
