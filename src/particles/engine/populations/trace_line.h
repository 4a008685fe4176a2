#pragma once
// Stripe populations keep records of a particle and a private point list. The trace line is
// one: for every head it is told to follow it keeps a trail of parentless points dropped where
// the head has been, each fading by graphs of its own life and dying at its lifetime's end.
#include <vector>

#include "framework/params/jitter_graph_block.h"
#include "particles/engine/populations/population_base.h"

// A head (the particle followed, or for a curve the curve particle) and its point list.
struct StripeRecord {
    DS_SafePtr<Particle> head;
    DS_SafePtr<ZQI_PtclSysPhys_Points> points;
};

// Read only as a level of its subclasses.
class ZQI_PtclSysPhys_PntStripes : public ZQI_PtclSys_Physics {
public:
    // Lets every record go; no particle is marked dead.
    void Clear() override { records.clear(); }

    std::vector<StripeRecord> records;

protected:
    // "ZQI_PtclSysPhys_PntStripes" version 1, no fields, then the base level.
    void SaveStripesLevel(DS_IOF_Archive& ar) const;
    void ReadStripesLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysPhys_TraceLine : public ZQI_PtclSysPhys_PntStripes {
public:
    // The points leave the head every 3 units.
    static constexpr float kPointSpacing = 3.0f;

    ZQI_PtclSysPhys_TraceLine();
    ZQI_PtclSysPhys_TraceLine(const ZQI_PtclSysPhys_TraceLine&) = delete;
    ZQI_PtclSysPhys_TraceLine& operator=(const ZQI_PtclSysPhys_TraceLine&) = delete;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);

    // A new record following the head, with an empty trail.
    void StartTrace(const DS_SafePtr<Particle>& head);
    // Ages every trail; a trail whose head is gone fades on its own and its record goes once
    // the trail is empty; a head that jumped starts a second trail; otherwise the trail grows.
    // Records started during the pass are handled in the same pass.
    ParticleList Update(const ParticleList* context, float dt) override;

    JitterGraphBlock lifetime;  // value x 0.1, 10 (1 s)
    JitterGraphBlock width;     // value 20, constant graph
    JitterGraphBlock opacity;   // value x 0.01, 100, a curve from 1 down to 0 early in life

private:
    void AddTracePoint(StripeRecord& record);
    DS_SafePtr<Particle> MakeTracePoint(const D3DXVECTOR3& at, const Particle& head);
};
