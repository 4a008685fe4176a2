#pragma once
// Point nests whose children keep moving inside the shape: a swarm child wanders, picking a
// new heading now and then and easing into it; a flow child drifts in one common direction at
// its own speed and deviation and re-enters the shape when it leaves it.
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/populations/point_groups.h"

class ZQI_PtclSysPhys_Swarm : public ZQI_PtclSysPhys_PntNest {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 holds the shape first and has no point-nest level.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A random point of the shape and a wandering start: 75 to 100 units per second in a
    // random heading, a first turn after [0.5, 1.5] / turn rate seconds.
    void InitChild(Particle& particle) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.Swarm(*this, a, b); }

    SwarmMotionParams swarm;
};

class ZQI_PtclSysPhys_Flow : public ZQI_PtclSysPhys_PntNest {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 holds the shape first and has no point-nest level.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A random point of the shape and a drift with its own speed and heading seeds.
    void InitChild(Particle& particle) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.Flow(*this, a, b); }

    FlowMotionParams flow;
};
