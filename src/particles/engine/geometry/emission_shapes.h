#pragma once
// Emission shapes: timed emitters that decide where each emitted particle starts and how it
// flies. The point shape flies away from its figure's origin; the sector and rect shapes start
// particles at random points of their figure and send them in a direction inside an angular
// sector, turned with the parent; the field shape scatters them over a field in perspective.
// The circling and stream shapes have files of their own.
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "particles/engine/geometry/timed_emitter.h"
#include "particles/engine/transforms/force_params.h"
#include "particles/engine/transforms/path_transforms.h"

// From a random point of the figure, away from the figure's origin or toward it.
class ZQI_PSGeomEmit_Point : public ZQI_PSGeometry_Emitter {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;

    MediaParamT<int32_t> spreadMode{0};  // 1 turns point and direction about y by a random angle
    ForceParams forces;
    MediaParamT<int32_t> reverse{0};     // 1 flies toward the figure's origin
};

class ZQI_PSGeomEmit_Sector : public ZQI_PSGeometry_Emitter {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;

    MediaSector sector;  // direction and full opening in degrees
    ForceParams forces;
};

// Like the sector, or, with `figureDirection`, along the figure's own direction at its random
// point, turned by a random angle of the sector.
class ZQI_PSGeomEmit_Rect : public ZQI_PSGeometry_Emitter {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;

    MediaSector sector;
    ForceParams forces;
    MediaParamT<int32_t> figureDirection{0};
};

// Particles scattered over a rectangular field drawn in perspective; the list is kept ordered by
// the field's depth coordinate so the far ones draw first.
class ZQI_PSGeomEmit_Field : public ZQI_PSGeometry_Emitter {
public:
    ZQI_PSGeomEmit_Field();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;
    // Orders the whole list by depth, newborns and older particles alike.
    void FinishEmission() override;

    MediaParamT<unsigned int> width{0u};
    MediaParamT<unsigned int> height{0u};  // the field's depth
    UINTSclaleTo<float> tilt;              // x -0.01 + 1
    PerspectiveFieldRef fieldRef;          // what the particles' field transforms read
};

// What every shape gives a newborn last: its size and alpha scaled by the parent's age
// envelopes at the parent's life fraction, frozen at birth.
void AttachEnvelopeFactors(Particle& p, const ZQI_PtclSys_Geometry& geometry, const Particle& parent);
// A vector turned with the parent: transformed as a point by the parent's rotation matrix.
D3DXVECTOR3 TurnedByParent(const D3DXVECTOR3& v, const Particle& parent);
