#pragma once
// Effects that turn a particle's picture about its centre: a fixed start angle with a random
// spread, a jittered spin, an angle taken from a graph, and a spin driven by the particle's
// age. The angle family picks its clock: the effect clock when the time flag is set, the life
// fraction otherwise.
#include "framework/graphs/value_graph.h"
#include "particles/engine/effects/effect_base.h"
#include "particles/engine/geometry/effect_param_blocks.h"

// The start angle a node of the picture kind embeds; it has no reader of its own.
class ZQI_PtclSysEffect_Rotation : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEffect_Rotation();
    ZQI_PtclSysEffect_Rotation(const ZQI_PtclSysEffect_Rotation& other);
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;

    DS_SafePtr<ZQI_JitterParam> angle;  // degrees, as radians
    float random;
};

class ZQI_PtclSysEffect_Angle : public ZQI_ParticlSystem_Effect {
public:
    virtual D3DXMATRIX* RotationAt(D3DXMATRIX* out, float x) const = 0;
    bool Apply(EffectContext& context, Particle& particle) override;

    // "ZQI_PtclSysEffect_Angle" version 1 (no fields), then the base level.
    bool ReadLevel(DS_IOF_Archive& ar);
    bool WriteLevel(DS_IOF_Archive& ar) const;
};

class ZQI_PtclSysEffect_AngleBase : public ZQI_PtclSysEffect_Angle {
public:
    ZQI_PtclSysEffect_AngleBase();
    ZQI_PtclSysEffect_AngleBase(const ZQI_PtclSysEffect_AngleBase& other);
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    D3DXMATRIX* RotationAt(D3DXMATRIX* out, float x) const override;

    DS_SafePtr<ZQI_JitterParam> angle;
    float random;
};

// The direction factor: -1 for mode 1, the instance's sign for mode 2, +1 otherwise.
float DirectionFactor(const SharedModeWithSign& direction);

class ZQI_PtclSysEffect_Spin : public ZQI_PtclSysEffect_Angle {
public:
    ZQI_PtclSysEffect_Spin();
    ZQI_PtclSysEffect_Spin(const ZQI_PtclSysEffect_Spin& other);
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    D3DXMATRIX* RotationAt(D3DXMATRIX* out, float x) const override;

    DS_SafePtr<ZQI_JitterParam> speed;  // degrees per unit of the clock
    float random;
    SharedModeWithSign direction;
};

// A spin by the particle's age in seconds, whatever the time flag; stored as a spin.
class ZQI_PtclSysEffect_Spiner : public ZQI_PtclSysEffect_Spin {
public:
    bool Apply(EffectContext& context, Particle& particle) override;
};

class ZQI_PtclSysEffect_AngleDyn : public ZQI_PtclSysEffect_Angle {
public:
    ZQI_PtclSysEffect_AngleDyn();
    ZQI_PtclSysEffect_AngleDyn(const ZQI_PtclSysEffect_AngleDyn& other);
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Without a graph, no turn.
    D3DXMATRIX* RotationAt(D3DXMATRIX* out, float x) const override;

    ZQI_CustomGraph graph;  // turns
    SharedModeWithSign direction;
};
