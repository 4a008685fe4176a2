#pragma once
// The population of a tree's root node: one invisible particle at the scene object's place,
// turned, spun, sized and faded by the object's own parameters, whose time envelopes thereby
// animate the whole tree.
#include "framework/chrono/chrono.h"
#include "framework/paramblocks/geometric_params.h"
#include "particles/engine/populations/population_base.h"

class ZQI_PtclSysPhys_RootPnt : public ZQI_PtclSysPhys_Points {
public:
    ZQI_PtclSysPhys_RootPnt() : ZQI_PtclSysPhys_RootPnt(D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {}
    explicit ZQI_PtclSysPhys_RootPnt(const D3DXVECTOR3& where);
    ZQI_PtclSysPhys_RootPnt(const ZQI_PtclSysPhys_RootPnt&) = delete;
    ZQI_PtclSysPhys_RootPnt& operator=(const ZQI_PtclSysPhys_RootPnt&) = delete;

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 ends after the rotation block, version 2 has plain size and alpha, version 3
    // both with their time envelopes. A rotation block older than 2 stored the angle the
    // other way round.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Places the particle at position + offset and steps it; it is never erased.
    ParticleList Update(const ParticleList* context, float dt) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.RootPnt(*this, a, b); }

    MediaParamT<D3DXVECTOR3> position;
    ZQI_SmartAngle angle;
    MediaParamT<int32_t> spinDirection{0};
    UINTSclaleTo<float> spinSpeed;                 // radians per second per unit
    ChronoWrap<UINTSclaleTo<float>> size;          // x 0.01, 100
    ChronoWrap<ZQI_SmartAlpha> alpha;              // 1 - n / 100
    D3DXVECTOR3 positionOffset{0.0f, 0.0f, 0.0f};  // the scene object's placement
};
