#pragma once
// The quads of a picture node: one per particle, placed by the particle's world matrix, cut
// from the frame's atlas cell, tinted by the node's colour and, for particles that sample the
// picture below, carrying that picture's coordinates at the particle's birth place on stage 1.
#include <cstdint>

#include "particles/engine/particle/particle.h"
#include "particles/trees/draw_item.h"
#include "platform/d3dx9/math/d3dx9_math.h"

// What the node and its frames give every quad of a frame.
struct PictureQuadSetup {
    float size = 0.0f;
    D3DXVECTOR3 right{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
    D3DXVECTOR3 anchor{0.0f, 0.0f, 0.0f};
    // At least 1 each.
    std::uint32_t columns = 1;
    std::uint32_t rows = 1;
    // The first frame set's width in pixels and the used fractions of its texture.
    float imageWidth = 0.0f;
    float uFraction = 1.0f;
    float vFraction = 1.0f;
    // Red, green and blue bytes of the tint and the alpha byte.
    float red = 255.0f;
    float green = 255.0f;
    float blue = 255.0f;
    float alphaByte = 255.0f;
    bool flipU = false;
    bool flipV = false;
    // The picture size stage-1 coordinates are taken against; 0 gives coordinates 0.
    float targetWidth = 0.0f;
    float targetHeight = 0.0f;
};

// Vertices 0..3 at p - a/2 + b/2, p - a/2 - b/2, p + a/2 + b/2, p + a/2 - b/2.
void PlaceQuadCorners(PtclQuadVertex* v, const D3DXVECTOR3& p, const D3DXVECTOR3& a, const D3DXVECTOR3& b);

// Fills the particle's four vertices; true when the particle samples the picture below.
bool FillPictureQuad(PtclQuadVertex* v, const Particle& particle, const PictureQuadSetup& setup);
