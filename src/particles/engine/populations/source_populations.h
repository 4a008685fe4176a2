#pragma once
// Emitting sources: every parent gets an emission channel that runs a repeating cycle of
// delay, emission and pause, and each frame the channels' running counts become newborns
// with a limited life. The figure source places and starts its newborns by a motion law;
// the lattice source (lattice_population.h) turns each emitted unit into a wave of cells.
#include <cstdint>
#include <vector>

#include "framework/chrono/chrono.h"
#include "framework/params/jitter_graph_block.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/laws/motion_law.h"
#include "particles/engine/populations/emission_cycle.h"
#include "particles/engine/populations/population_base.h"

// Children with a limited life that outlive their parent; read only as a level.
class ZQI_PtclSysPhys_LifeLimit : public ZQI_PtclSysPhys_Points {
public:
    ZQI_PtclSysPhys_LifeLimit();
    bool Save(DS_IOF_Archive& ar) override;
    void InitChild(Particle& particle) override;
    // L = j x v x g(0): no random part.
    float Lifetime() const;

    JitterGraphBlock lifetime;  // value x 0.1, 10 (1 s)

protected:
    void SaveLifeLimitLevel(DS_IOF_Archive& ar) const;
    void ReadLifeLimitLevel(DS_IOF_Archive& ar);
};

// Gives each parent a channel and turns the channels' counts into newborns; read only as a
// level of the figure and lattice sources.
class ZQI_PtclSysPhys_Source : public ZQI_PtclSysPhys_LifeLimit {
public:
    ZQI_PtclSysPhys_Source();
    bool Save(DS_IOF_Archive& ar) override;
    // Particles, then channels.
    void Clear() override;
    // A channel per parent, in its delay; no children at spawn time.
    ParticleList SpawnFor(const ParticleList* parents) override;
    // Own particles first, then every channel; a channel whose parent is gone is dropped.
    ParticleList Update(const ParticleList* context, float dt) override;
    // The rate's envelope, named "Emission".
    void CollectTimeEnvelopes(std::vector<DS_SafePtr<ZQI_ChronoCtrl>>& list, void*) override;
    // The channel's whole units become newborns (as many as `allowance` lets, which it is
    // lowered by); the fraction carries over.
    virtual void EmitFromChannel(EmissionChannel& channel, ParticleList& newborns, uint64_t& allowance);

    // The cycle as the channels walk it this frame, with the rate's current value.
    EmissionCycleTiming Timing() const;

    ChronoWrap<MediaParamT<unsigned>> rate;  // particles per emission phase, 10
    EmissionCycleParams cycle;
    std::vector<DS_SafePtr<EmissionChannel>> channels;

protected:
    void SaveSourceLevel(DS_IOF_Archive& ar) const;
    void ReadSourceLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysPhys_SourceFig : public ZQI_PtclSysPhys_Source {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 holds the shape first.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // The law's centre follows a shape the shaper makes.
    bool ApplyOriginShaper(const DS_SafePtr<OriginShaper>& shaper) override;
    bool WantsDepthSort() override { return law && law->NeedsDepthSort(); }
    // Its lifetime, then placed and started by the law; without a law only the lifetime.
    void InitChild(Particle& particle) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.SourceFig(*this, a, b); }

    DS_SafePtr<ZQI_PtclSys_MotionLaw> law;
};
