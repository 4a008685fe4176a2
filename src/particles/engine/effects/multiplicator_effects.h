#pragma once
// Effects that scale one value of the particle every frame by a factor: one float channel,
// or the x and y of one vector. The factor is a jittered constant per particle, a graph over
// the life fraction, or a spatial gradient at the parent's position.
#include "framework/graphs/value_graph.h"
#include "geometry/gradients/gradients.h"
#include "particles/engine/effects/effect_base.h"

class ZQI_PtclSysEff_Multiplicator : public ZQI_ParticlSystem_Effect {
public:
    enum Mode : int32_t { kChannel = 0, kVector = 1 };

    virtual float FactorAt(float clock, float life, const Particle& particle) const = 0;
    // An index outside the channels (mode 0) or the vectors (mode 1) does nothing.
    bool Apply(EffectContext& context, Particle& particle) override;

    // "ZQI_PtclSysEff_Multiplicator" version 2: index; from version 2 mode and weights; then
    // the base level.
    bool ReadLevel(DS_IOF_Archive& ar);
    bool WriteLevel(DS_IOF_Archive& ar) const;

    int32_t index = 0;
    int32_t mode = kChannel;
    float weightX = 0.0f;
    float weightY = 0.0f;
    float weightZ = 0.0f;  // stored, not used
};

class ZQI_PtclSysEff_VariatorMF : public ZQI_PtclSysEff_Multiplicator {
public:
    ZQI_PtclSysEff_VariatorMF();
    ZQI_PtclSysEff_VariatorMF(const ZQI_PtclSysEff_VariatorMF& other);
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    float FactorAt(float clock, float life, const Particle& particle) const override;

    DS_SafePtr<ZQI_JitterParam> factor;  // x 0.01, 100 (1.0)
    float random;
};

class ZQI_PtclSysEff_Graph : public ZQI_PtclSysEff_Multiplicator {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Without a graph, 1.
    float FactorAt(float clock, float life, const Particle& particle) const override;

    ZQI_CustomGraph graph;
};

class ZQI_PtclSysEff_Gradient : public ZQI_PtclSysEff_Multiplicator {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Without a parent or a gradient, 1.
    float FactorAt(float clock, float life, const Particle& particle) const override;

    ZQI_CustomGradient gradient;
};
