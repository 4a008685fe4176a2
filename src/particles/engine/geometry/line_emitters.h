#pragma once
// Timed emitters whose particles belong to a spline path: the line emitter starts each
// particle at the path's start and lets it travel the path to its end; the path emitter starts
// particles at random places along the path and sends them off along its tangent turned by a
// random angle of a sector, or in the sector's own direction.
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_param_t.h"
#include "geometry/curves/paths.h"
#include "particles/engine/geometry/timed_emitter.h"

// The stored base of both: the path. It emits nothing itself and has no reader of its own.
class ZQI_PSGeometry_Line : public ZQI_PSGeometry_Emitter {
public:
    ZQI_PSGeometry_Line();
    bool Save(DS_IOF_Archive& ar) override;

    // Tessellated with 30 steps per segment. The particles' cursors point at its sample
    // table, so the emitter must outlive them.
    SplinePath path;

protected:
    // "ZQI_PSGeometry_Line" version 1, the control points, then the emitter level.
    void SaveLineLevel(DS_IOF_Archive& ar) const;
    // The level's header (not checked), then its body.
    void ReadLineLevel(DS_IOF_Archive& ar);
    // The control points, the path's sample table rebuilt from them, then the emitter level.
    void ReadLineBody(DS_IOF_Archive& ar);
};

class ZQI_PSGeomEmit_Line : public ZQI_PSGeometry_Line {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stored the points in its own level, without the line level's header.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Particles without a lifetime: they end at the path's end, and with their parent when
    // relative.
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;
};

class ZQI_PSGeomEmit_Path : public ZQI_PSGeomEmit_Line {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;

    // Non-zero: particles take a sector direction of their own; 0 turns the tangent by it.
    MediaParamT<int32_t> absoluteDirection{0};
    MediaSector sector;  // direction and full opening in degrees
};
