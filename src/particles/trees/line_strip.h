#pragma once
// Wide, coloured, textured strips of the line kinds. Each sample gives two edge vertices and
// each span between samples one centre vertex, so every span is a fan of four triangles about
// a centre that carries the mean colour: colour changes stay smooth without a diagonal seam.
#include <cstdint>
#include <vector>

#include "particles/trees/draw_item.h"
#include "platform/d3dx9/math/d3dx9_math.h"

struct LineStripSample {
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 rightOffset{0.0f, 0.0f, 0.0f};      // unit direction to the right edge
    D3DXVECTOR3 rightOffsetFar{0.0f, 0.0f, 0.0f};   // kept equal to the right offset; not read
    D3DXVECTOR3 leftOffset{0.0f, 0.0f, 0.0f};       // unit direction to the left edge
    float t = 0.0f;                                 // along the segment's value graphs, 0..1
    std::uint8_t flag = 1;
    float textureDistance = 0.0f;                   // v of the texture, before its scale
    float width = 0.0f;                             // edges at +- width / 2
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // r, g, b, a in 0..1
};

// Where a strip goes in locked buffers, advanced by every emission.
struct LineStripCursor {
    PtclQuadVertex* vertex = nullptr;
    PtclIndexCursor index;
    std::uint64_t indexCount = 0;
    std::uint32_t vertexBase = 0;
};

// Vertices and triangles of a strip of n samples: 3n - 1 and 4(n - 1); none below 2 samples.
inline std::uint64_t LineStripVertices(std::uint64_t samples) { return samples < 2 ? 0 : 3 * samples - 1; }
inline std::uint64_t LineStripTriangles(std::uint64_t samples) { return samples < 2 ? 0 : 4 * (samples - 1); }

// Appends the strip of samples, placed by m, its colours times multiplier (r, g, b, a) and its
// texture distances times textureScale. Fewer than 2 samples write nothing.
void EmitLineStrip(const std::vector<LineStripSample>& samples, const D3DXMATRIX& m, const float multiplier[4],
                   float textureScale, LineStripCursor& cursor);

// The crossing of the line through p1 and p2 with the line through p3 and p4 (x and y, in
// double precision); false, point untouched, for parallel or degenerate lines.
bool IntersectLines2D(const D3DXVECTOR3& p1, const D3DXVECTOR3& p2, const D3DXVECTOR3& p3, const D3DXVECTOR3& p4,
                      D3DXVECTOR3& point);
