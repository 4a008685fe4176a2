#pragma once
// Sources: birth geometries with a figure. The plain source creates nothing; a source group
// places a rows x columns grid (or as many random points) of the figure around every new
// parent, and gives each particle's oscillators a phase that grows across the grid, so that
// neighbours wobble a fixed phase apart.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "geometry/figures/figures.h"
#include "particles/engine/geometry/birth_geometry.h"

class ZQI_PtclSys_Source : public ZQI_PtclSys_Geometry {
public:
    bool Save(DS_IOF_Archive& ar) override;

    ZQI_CustomFigure figure;  // a rectangle until read; empty when the stored class is unknown

protected:
    // "ZQI_PtclSys_Source" version 1, the figure's record, then the geometry level.
    void SaveSourceLevel(DS_IOF_Archive& ar) const;
    // The header (not checked), the figure by class name, then the geometry level.
    void ReadSourceLevel(DS_IOF_Archive& ar);
};

class ZQI_PSSource_Group : public ZQI_PtclSys_Source {
public:
    ZQI_PSSource_Group();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // The base defaults with the group's common oscillator phase.
    void InitParticle(Particle& p) override;
    // rows x columns particles in grid order, moving with the parent and dying with it.
    ParticleList CreateInitial(DS_SafePtr<Particle> parent) override;

    MediaParamT<unsigned int> rows{0u};
    MediaParamT<unsigned int> columns{0u};
    MediaParamT<int32_t> randomPlacement{0};  // 0 on the figure's grid, else random points
    UINTSclaleTo<float> rowPhase;     // degrees stored, radians derived; spread over all rows
    UINTSclaleTo<float> columnPhase;  // spread over all columns
    float currentPhase = 0.0f;        // of the particle being made
};
