#pragma once
// Curve populations give every parent one curve: a curve particle that carries the curve's
// look (line attributes, opacity, spin) and follows the parent, and a private list of nodes
// along the unit segment (0, 0, 0)-(1, 0, 0) whose positions are the curve's shape: straight,
// fractal (midpoint displacement), random (morphing polylines) or Perlin (noise octaves).
//
// Stored counts are taken to at least 1 when read, and node lists never pass the spawn
// allowance: a curve that would need more nodes gets fewer, spread over the same segment.
#include <cstdint>

#include "framework/params/jitter_graph_block.h"
#include "particles/engine/geometry/spin_params.h"
#include "particles/engine/populations/trace_line.h"
#include "particles/engine/transforms/line_transforms.h"

class ZQI_PtclSysPhys_Curves : public ZQI_PtclSysPhys_PntStripes {
public:
    ZQI_PtclSysPhys_Curves();
    ZQI_PtclSysPhys_Curves(const ZQI_PtclSysPhys_Curves&) = delete;
    ZQI_PtclSysPhys_Curves& operator=(const ZQI_PtclSysPhys_Curves&) = delete;

    // One curve per parent, in parent order; none for null.
    ParticleList SpawnFor(const ParticleList* parents) override;
    // Steps every curve particle and drops the records of the dead; the nodes stay as they are.
    ParticleList Update(const ParticleList* context, float dt) override;
    // The curve's nodes.
    virtual DS_SafePtr<ZQI_PtclSysPhys_Points> GenerateCurve(const DS_SafePtr<Particle>& curve) = 0;
    // Age from the parent, line attributes, opacity and spin.
    void AttachLineTransforms(const DS_SafePtr<Particle>& curve);

    SpinParams spin;
    JitterGraphBlock lineAttribute1;  // 0
    JitterGraphBlock lineAttribute0;  // 1
    JitterGraphBlock opacity;         // 0
    JitterGraphBlock lineAttribute2;  // 1, a graph of zeros
    JitterGraphBlock lineAttribute3;  // 1

protected:
    // The moving kinds start with line attribute 1 and opacity at 1, not 0.
    void ShowSecondWidthAndOpacity();
    // "ZQI_PtclSysPhys_Curves" version 2, then the stripes level.
    void SaveCurvesLevel(DS_IOF_Archive& ar) const;
    // Version 1 has no attribute 2 and 3 blocks.
    void ReadCurvesLevel(DS_IOF_Archive& ar);
    // Steps the curve particles as Update does; calls nodeStep for each live record.
    template <class NodeStep>
    void StepCurves(float dt, NodeStep nodeStep);

    LineGeomBlocks lineBlocks;
};

class ZQI_PtclSysPhys_LineCurv : public ZQI_PtclSysPhys_Curves {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.LineCurv(*this, a, b); }
    // segments + 1 evenly spaced nodes.
    DS_SafePtr<ZQI_PtclSysPhys_Points> GenerateCurve(const DS_SafePtr<Particle>& curve) override;

    MediaParamT<unsigned> segments{10u};
};

class ZQI_PtclSysPhys_FractalCurv : public ZQI_PtclSysPhys_Curves {
public:
    // Beyond this many levels the node count (2^levels + 1) passes every spawn allowance.
    static constexpr unsigned kMaxLevels = 16;

    ZQI_PtclSysPhys_FractalCurv();
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no speed.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.FractalCurv(*this, a, b); }
    // 2^levels + 1 nodes; the two ends stay put and every midpoint follows its neighbours.
    DS_SafePtr<ZQI_PtclSysPhys_Points> GenerateCurve(const DS_SafePtr<Particle>& curve) override;
    // Advances the speed clock, then places every midpoint after its two neighbours.
    ParticleList Update(const ParticleList* context, float dt) override;

    MediaParamT<unsigned> levels{5u};
    UINTSclaleTo<float> displacement;  // x 0.004, 50
    MediaSpeedParam speed;             // x 0.1, 50

private:
    FractalCurveRef ref_{&speed.step, &displacement.result};
};

class ZQI_PtclSysPhys_RandomCurv : public ZQI_PtclSysPhys_Curves {
public:
    ZQI_PtclSysPhys_RandomCurv();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.RandomCurv(*this, a, b); }
    // Nodes on one random polyline, each moving toward the same node of a second one.
    DS_SafePtr<ZQI_PtclSysPhys_Points> GenerateCurve(const DS_SafePtr<Particle>& curve) override;
    // Advances the speed clock; a curve whose change is due gets new targets, then its nodes
    // travel by the clock's step.
    ParticleList Update(const ParticleList* context, float dt) override;
    // segments + 1 points from (0, 0, 0) to (1, 0, 0), each step turned by the roughness.
    std::vector<D3DXVECTOR3> RandomPolyline(unsigned segmentCount) const;

    MediaParamT<unsigned> segments{20u};
    UINTSclaleTo<float> roughness;  // x 0.016, 50
    MediaSpeedParam speed;          // x 0.1, 50
};

class ZQI_PtclSysPhys_PerlinCurv : public ZQI_PtclSysPhys_Curves {
public:
    ZQI_PtclSysPhys_PerlinCurv();
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has nothing after the segments (amplitude 0), 2 the amplitude value only, 3
    // no scroll speed.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.PerlinCurv(*this, a, b); }
    // (k - 1) x segments + k nodes, k the knot count of the finest octave; the octaves ride
    // on every node and advance with the curve particle.
    DS_SafePtr<ZQI_PtclSysPhys_Points> GenerateCurve(const DS_SafePtr<Particle>& curve) override;
    // Advances both clocks, then re-evaluates every node.
    ParticleList Update(const ParticleList* context, float dt) override;
    // The node count for the current octaves, density and segments (saturating).
    uint64_t NodeCount() const;

    MediaParamT<unsigned> segments{5u};
    JitterGraphBlock amplitude;     // value x 0.002, 50; graph over the node's x
    MediaParamT<unsigned> octaves{2u};
    MediaParamT<unsigned> density{1u};
    MediaSpeedParam knotSpeed;      // x 0.05, 50
    MediaSpeedParam scrollSpeed;    // x 0.01, 0; its total shifts the octaves
    MediaParamT<int32_t> noiseScale{1};  // not stored

private:
    PerlinCurveRef ref_{&amplitude, &noiseScale.value, &scrollSpeed.total, &knotSpeed.step};
};
