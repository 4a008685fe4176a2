#pragma once
// A leaf that draws a trail behind every particle of its parent: it lays points where the
// parent has been, keeps each for a lifetime with its own size and alpha over age, and draws
// each trail as a ribbon of quads whose texture runs along its length. Trails keep the order
// in which their parents were first seen, so the same frames draw the same.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "particles/trees/preset_leaf.h"

class ZQI_PSTree_Trace : public ZQI_PSTree_Leaf {
public:
    // A point stays behind once the parent has moved this far beyond the point before it.
    static constexpr float kPointSpacing = 5.0f;

    struct TracePoint {
        DS_SafePtr<Particle> particle;
        // The distance it was laid or last moved over.
        float length = 0.0f;
    };
    struct Trail {
        DS_SafePtr<Particle> parent;
        // Oldest first.
        std::vector<TracePoint> points;
    };

    ZQI_PSTree_Trace();

    // "ZQI_PSTree_Trace" version 1, then the leaf level.
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The parent's trail, made when absent, gets a point.
    void NewParent(const DS_SafePtr<Particle>& parent) override;
    // A point for every parent, then every trail ages; a drained trail of a dead parent goes.
    int Update(float step, const ParticleList& parents) override;
    void BuildVertices(ZQI_PtclSys_Mesh& mesh, int& drawIndex) override;
    void ClearAll() override;

    MediaParamTB<float> lifetime{1.0f};
    AgeEnvelopeParams sizeEnvelope;
    AgeEnvelopeParams alphaEnvelope;
    std::vector<Trail> trails;

private:
    Trail& TrailOf(const DS_SafePtr<Particle>& parent);
    void AddTracePoint(Trail& trail);
    // A new point at the parent's place, keeping the size and alpha the parent has now.
    TracePoint NewPoint(const Particle& parent, const D3DXVECTOR3& at, float length);

    std::unordered_map<const Particle*, std::size_t> index_;
};
