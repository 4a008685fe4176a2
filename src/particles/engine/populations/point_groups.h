#pragma once
// Point groups: every parent gets a fixed number of children at birth, which live as long as
// their parent or for ever in a repeating life cycle, placed where the parent is, on random
// points of the population's shape, or on a regular grid over the shape.
#include "framework/params/jitter_graph_block.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/populations/population_base.h"

class ZQI_PtclSysPhys_ConstPntGroup : public ZQI_PtclSysPhys_Points {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // count children per parent, parent by parent, within the spawn allowance.
    ParticleList SpawnFor(const ParticleList* parents) override;
    // The child dies with its parent.
    void InitChild(Particle& particle) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.ConstPntGroup(*this, a, b); }

    MediaParamT<unsigned> count{1u};

protected:
    void SaveGroupLevel(DS_IOF_Archive& ar) const;
    bool ReadGroupLevel(DS_IOF_Archive& ar);
};

// A point group whose children start on random points of the shape; read only as a level of
// its subclasses.
class ZQI_PtclSysPhys_PntNest : public ZQI_PtclSysPhys_ConstPntGroup {
public:
    ZQI_PtclSysPhys_PntNest();
    bool Save(DS_IOF_Archive& ar) override;
    // Without a shape the child stays where it was made.
    void InitChild(Particle& particle) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.PntNest(*this, a, b); }

protected:
    void SaveNestLevel(DS_IOF_Archive& ar) const;
    // Version 1 holds the shape here.
    bool ReadNestLevel(DS_IOF_Archive& ar);
};

// Children in an endless life cycle of length L; read only as a level of its subclasses.
class ZQI_PtclSysPhys_LifeEndless : public ZQI_PtclSysPhys_Points {
public:
    ZQI_PtclSysPhys_LifeEndless();
    bool Save(DS_IOF_Archive& ar) override;
    void InitChild(Particle& particle) override;
    // L = j x v x g(0): no random part.
    float CycleLength() const;

    JitterGraphBlock lifetime;  // value x 0.1, 10 (1 s)

protected:
    void SaveEndlessLevel(DS_IOF_Archive& ar) const;
    bool ReadEndlessLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysPhys_FixedSpots : public ZQI_PtclSysPhys_LifeEndless {
public:
    enum Mode : int32_t { kStill = 0, kLoop = 1 };

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no mode and no loop block.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A grid of columns x rows spots over the shape per parent, row by row; none without a
    // shape or over one without (u, v) coordinates.
    ParticleList SpawnFor(const ParticleList* parents) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.FixedSpots(*this, a, b); }

    MediaParamT<unsigned> columns{3u};
    MediaParamT<unsigned> rows{3u};
    MediaParamT<int32_t> mode{kStill};
    LoopMotionParams loop;
};

// A Reset child of the parent, with no transforms, held.
DS_SafePtr<Particle> NewChildOf(const DS_SafePtr<Particle>& parent);
