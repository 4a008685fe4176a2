#pragma once
// Transforms that shape the curves of the curve populations: line attributes from graphs of
// the life fraction, fractal midpoint displacement, and a looped noise of several octaves.
#include <cstdint>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/jitter_graph_block.h"
#include "particles/engine/transforms/transform.h"

// The four blocks of a curve population, in line-attribute order.
struct LineGeomBlocks {
    const JitterGraphBlock* attributes[4] = {};
};

// Each attribute flickers by its jitter: a fresh rand() per attribute and frame.
class PtclTr_LineGeom : public ZQI_PtclTransform {
public:
    explicit PtclTr_LineGeom(const LineGeomBlocks* b) : blocks(b) {}
    bool Apply(float dt, Particle& p) override;

    const LineGeomBlocks* blocks;
};

// What a fractal point reads of its population every frame.
struct FractalCurveRef {
    const float* subdivisionStep = nullptr;  // speed x dt of the population's last update
    const float* displacement = nullptr;
};

class PtclTr_FractalPnt : public ZQI_PtclTransform {
public:
    PtclTr_FractalPnt(const FractalCurveRef* population, DS_SafePtr<Particle> a, DS_SafePtr<Particle> b,
                      float phaseValue, float previous, float next);
    // Midway between the neighbours, displaced across them by an eased random target.
    bool Apply(float dt, Particle& p) override;

    const FractalCurveRef* curve;
    DS_SafePtr<Particle> neighbourA;
    DS_SafePtr<Particle> neighbourB;
    float previousTarget;
    float nextTarget;
    float phase;
};

// What the noise octaves read of their population every frame.
struct PerlinCurveRef {
    const JitterGraphBlock* amplitude = nullptr;  // value, and a graph over the node's x
    const int32_t* noiseScale = nullptr;
    const float* phaseOffset = nullptr;           // the scroll total
    const float* knotStep = nullptr;              // knot speed x dt of the last update
};

struct PerlinKnot {
    float previous;
    float next;
    float phase;
    float current;
};

// A random knot: phase, previous and next from three rand() draws, current = previous.
PerlinKnot RandomPerlinKnot();

// One octave, shared by every node of its curve: Apply adds the octave's noise at the node's x
// to its channel; the curve advances the knots once a frame.
class PtclTr_PerlinOctave : public PtclTr_FloatPrm {
public:
    PtclTr_PerlinOctave(const PerlinCurveRef* population, uint32_t periods, float weightValue, size_t knotCount);
    bool Apply(float dt, Particle& p) override;
    void AdvanceKnots();

    const PerlinCurveRef* curve;
    uint32_t periodCount;
    float weight;
    std::vector<PerlinKnot> knots;
};

class PtclTr_PerlinCurve : public ZQI_PtclTransform {
public:
    // Octave i (1-based) has (2 for i = 1, else 2^(i-1) + 1) x density knots. Octaves whose knot
    // count would pass the per-call particle cap are not made.
    PtclTr_PerlinCurve(const PerlinCurveRef* population, uint32_t octaveCount, uint32_t density);
    // Advances every octave's knots once.
    bool Apply(float dt, Particle& p) override;

    std::vector<DS_SafePtr<ZQI_PtclTransform>> octaves;  // PtclTr_PerlinOctave, shared with the nodes
    const PerlinCurveRef* curve;
};

// 3t^2 - 2t^3 and 6t^5 - 15t^4 + 10t^3, with t taken into [0, 1] (NaN as 0).
float Smoothstep(float t);
float Smootherstep(float t);
