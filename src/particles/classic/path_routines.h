#pragma once
// Routines that put a particle on a curve: by distance travelled (the age), by a cursor that
// walks the curve, or at the sample its path index names. The curve's lateral offset is
// channel 6 x the particle's side x the owner's width.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "geometry/curves/curve_sample.h"
#include "particles/classic/life_routines.h"

class ZQI_Curve;

// Lives while the distance travelled has not passed the path's length, read every step so
// that an edited path lengthens or shortens every living particle.
class IPR_ConstPath : public IPR_ConstDistance {
public:
    IPR_ConstPath(const float* speed, const ZQI_Curve* path) : IPR_ConstDistance(0.0f, speed), path(path) {}
    float Lifetime() const override;

    const ZQI_Curve* path;
};

// The owner's parameters the curve routines read every step (null reads as 1).
struct PathRoutineRefs {
    const uint32_t* width = nullptr;
    const float* speed = nullptr;
};

// Walks its cursor factor x dt x speed along the curve, the age counting the distance; the
// particle ends once the cursor passes the curve's end (at once on a curve without segments).
class IPR_PathTracker : public IPR_ConstantAge {
public:
    IPR_PathTracker(float lifetime, PathRoutineRefs refs, DS_SafePtr<CurveCursor> cursor, float factor)
        : IPR_ConstantAge(lifetime), refs(refs), cursor(std::move(cursor)), factor(factor) {}
    bool Step(float dt, CtrlParticle& particle) override;
    // The curve's length; 0 below two samples.
    float Lifetime() const override;

    PathRoutineRefs refs;
    DS_SafePtr<CurveCursor> cursor;
    float factor;
};

// Places the particle at arc length = age; the path index follows the segment reached.
class IPR_PathPoint : public InnerParticleRoutine {
public:
    IPR_PathPoint(const uint32_t* width, DS_SafePtr<CurveCursor> cursor) : width(width), cursor(std::move(cursor)) {}
    bool Step(float dt, CtrlParticle& particle) override;

    const uint32_t* width;
    DS_SafePtr<CurveCursor> cursor;
};

// Places the particle on the sample its path index names (clamped into the table), moving
// along that sample's tangent. A curve without segments ends the particle.
class IPR_IndexedPathPoint : public InnerParticleRoutine {
public:
    IPR_IndexedPathPoint(const uint32_t* width, DS_SafePtr<CurveCursor> cursor)
        : width(width), cursor(std::move(cursor)) {}
    bool Step(float dt, CtrlParticle& particle) override;

    const uint32_t* width;
    DS_SafePtr<CurveCursor> cursor;
};
