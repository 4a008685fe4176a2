#pragma once
// The quads of a preset-tree leaf: one per particle, sized by the leaf and stretched along its
// direction by a jittered factor over the particle's age, turned by the particle's rotation,
// placed at its world position, scaled through its world matrix and cut from its atlas cell.
#include <cstdint>

#include "framework/graphs/value_graph.h"
#include "particles/engine/particle/particle.h"
#include "particles/trees/draw_item.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/vertex_formats.h"

// What every quad of a leaf shares in one frame.
struct LeafQuadSetup {
    float size = 0.0f;
    // The cell's aspect: columns x the picture's height-to-width ratio / rows.
    float cellAspect = 1.0f;
    // The pivot's offset from the quad's centre, as fractions of the quad (-0.5..0.5).
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    // The stretch's rotation and its inverse.
    D3DXMATRIX stretchTurn;
    D3DXMATRIX stretchTurnBack;
    // Size factor v and jitter j: each quad stretches by (j + (1 - j) x r) x v x graph(age).
    float stretchValue = 1.0f;
    float stretchJitter = 1.0f;
    const ZQI_CustomGraph* stretchGraph = nullptr;
    // The used fractions of the picture's texture.
    float uExtent = 1.0f;
    float vExtent = 1.0f;
    bool flipU = false;
    bool flipV = false;
    float alphaByte = 255.0f;
};

// Fills the particle's four vertices; draws one rand() value for the stretch.
void FillLeafQuad(DX_V::PCT* v, const Particle& particle, const LeafQuadSetup& setup);

// Buffers for this many quads in the position-colour-texture layout, at most an item's worth,
// made again only when the count changed; indices widen past 65 536 vertices. Returns the
// quads to fill.
std::uint64_t PrepareLeafQuads(PtclDrawItem& item, std::uint64_t quads);

// The particle's alpha through its parent chain, at most 1 and not below 0, times the byte.
float LeafAlpha(const Particle& particle, float alphaByte);
// The colour vector's channels as bytes (each truncated and kept to 8 bits) under alpha.
std::uint32_t LeafColour(const Particle& particle, float alpha);
