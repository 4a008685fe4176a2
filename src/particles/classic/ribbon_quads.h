#pragma once
// The textured ribbon the classic lines draw: one quad per step along a centre line, joining
// the previous point's edges to the new point's. The image spans the ribbon's width once (u)
// and repeats along its length (v, a distance over the texture length).
#include "particles/classic/fade_envelope.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/vertex_formats.h"

class ClassicParticleParams;

struct RibbonPoint {
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    // Only x and y place the edges.
    D3DXVECTOR3 tangent{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 left{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 right{0.0f, 0.0f, 0.0f};
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a in 0..1
    float v = 0.0f;
    // 1 once the edges were placed; 0 leaves them to be placed from a neighbour.
    float edgesValid = 0.0f;

    // Edges at halfWidth either side along the normal (-tangent.y, tangent.x, 0).
    void PlaceEdges(float halfWidth);
};

// The point's colour as the vertices carry it.
D3DCOLOR PackRibbonColour(const RibbonPoint& point);

// The new point's edges follow its own tangent, widened so that the strip keeps its width
// across the segment; a point on top of the previous one becomes a copy of it.
void BuildRibbonQuadMiter(DX_V::PCT* quad, const RibbonPoint& previous, float width, RibbonPoint& point);
// The new point's edges from its own tangent at half the width.
void BuildRibbonQuadAtTangent(DX_V::PCT* quad, const RibbonPoint& previous, float width, RibbonPoint& point);
// The new point's tangent becomes the segment's direction; a point on top of the previous
// one becomes a copy of it.
void BuildRibbonQuadAlongSegment(DX_V::PCT* quad, const RibbonPoint& previous, float width, RibbonPoint& point);

// E(c): the envelope's value at a position c along a line (1 between its fades).
inline float EnvelopeAt(const FadeEnvelopeParams& envelope, float c) { return envelope.Apply(1.0f, c); }

// part / whole, 0 where the whole is not positive or the quotient is no finite number: the
// positions and texture coordinates of a line without length.
float LineRatio(float part, float whole);

// width x the aspect of the look's first texture set; 0 without a set.
float RibbonTextureLength(const ClassicParticleParams& look, float width);
// The look's first colour (white with an empty list) with the alpha alpha255 / 255.
void SetRibbonColour(RibbonPoint& point, const ClassicParticleParams& look, float alpha255);
