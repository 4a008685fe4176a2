#pragma once
// The ribbons of a preset-tree curve leaf: a curve's points become samples along its arc
// length with the normals of their segments and a bevel vector at every join, are trimmed to
// the drawn part, and each sample gives four vertices (bevel corner, centre, inner and outer
// edge) joined by five triangles a segment. Width and alpha follow profiles over the curve's
// start, middle and end sections.
#include <cstdint>
#include <vector>

#include "framework/graphs/value_graph.h"
#include "particles/engine/particle/particle.h"
#include "particles/trees/draw_item.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "player/render/vertex_formats.h"

struct RibbonSample {
    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    // Normals of the incoming and the outgoing segment, and the bevel vector.
    D3DXVECTOR3 in{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 out{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 miter{0.0f, 0.0f, 0.0f};
    // Arc length (a fraction of the whole when normalised).
    float s = 0.0f;
    // 0 where the curve turns the other way: the sample's vectors are then negated.
    bool flag = true;
};

// The samples of n >= 2 points; none for fewer or for a curve without length. A segment of
// length 0 keeps the normal of the one before.
std::vector<RibbonSample> RibbonSamples(const std::vector<D3DXVECTOR3>& points, bool normalise);

// From the first sample at or past start, moved back to start exactly, to the first past end,
// moved back to end, both by interpolation with the sample used before them.
std::vector<RibbonSample> TrimSamples(const std::vector<RibbonSample>& samples, float start, float end);

// A factor over the curve's three sections: start, middle and end lengths in pixels, scaled
// by the curve's length scale.
struct CurveProfile {
    float At(float s) const;

    float startLength = 0.0f;
    float endLength = 0.0f;
    float middleLength = 0.0f;
    float scale = 1.0f;
    const ZQI_CustomGraph* start = nullptr;
    const ZQI_CustomGraph* middle = nullptr;
    const ZQI_CustomGraph* end = nullptr;
};

// What every ribbon of a leaf shares in one frame; the profiles' scale is set per curve.
struct CurveRibbonSetup {
    float sectionLengths = 0.0f;  // start + end + middle
    float width = 0.0f;
    float cellAspect = 1.0f;
    // The pivot as a fraction of the curve (0.5 centres it).
    float pivotX = 0.5f;
    float uExtent = 1.0f;
    float alphaByte = 255.0f;
    CurveProfile widthProfile;
    CurveProfile alphaProfile;
};

// Writes 4 vertices per sample at v and 5 triangles per segment at indices (first vertex
// baseVertex) for the curve's head. used holds at least 2 samples.
void WriteCurveRibbon(const std::vector<RibbonSample>& used, const Particle& head, CurveRibbonSetup setup,
                      DX_V::PCT* v, PtclIndexCursor& indices, std::uint32_t baseVertex);
