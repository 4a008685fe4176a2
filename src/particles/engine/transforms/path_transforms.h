#pragma once
// Transforms that move a particle along a curve or map it through a perspective: the curve
// tracker of emitted line particles, the track follower with its timed legs, its perspective
// variant, and the perspective mappings of the stream and field emitter shapes.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/shared_params.h"
#include "geometry/curves/curve_sample.h"
#include "geometry/shapes/curve_shapes.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/transforms/param_refs.h"
#include "particles/engine/transforms/transform.h"

// Moves by arc length over a path's samples and ends at its end. A path without length puts
// the particle at life fraction 1 and ends it.
class PtclTr_PathTracker : public ZQI_PtclTransform {
public:
    PtclTr_PathTracker(DS_SafePtr<CurveCursor> c, JitterRef s, float seedValue)
        : cursor(std::move(c)), speed(s), seed(seedValue) {}
    bool Apply(float dt, Particle& p) override;

    DS_SafePtr<CurveCursor> cursor;
    JitterRef speed;
    float seed;
};

// The waits of a track follower, in seconds, and whether the particle hides during them.
struct FollowTimingRef {
    const float* startWait = nullptr;
    const float* endWait = nullptr;
    const int32_t* hideAtStart = nullptr;
    const int32_t* hideAtEnd = nullptr;
};

using CurveShapeParam = ZQI_SmartGeom<ZQI_VGeom2D_Curve>;

// Travels a curve in legs: a wait at the start, a run, a wait at the end, then again from the
// start (one way) or back (back and forth). The run is eased and the particle turned to the
// curve as the motion block says.
class PtclTr_FollowCurve : public ZQI_PtclTransform {
public:
    // Waiting before the first run, for the start wait.
    PtclTr_FollowCurve(const CurveShapeParam* trackParam, const TrackMotionParams* motionBlock,
                       const FollowTimingRef& timingRef);
    bool Apply(float dt, Particle& p) override;

    enum State : int32_t { kNoWaiting = -1, kWaitingAtStart = 0, kWaitingAtEnd = 1, kMoving = 2 };

    const CurveShapeParam* track;
    const TrackMotionParams* motion;
    FollowTimingRef timing;
    float travelled = 0.0f;
    bool backwards = false;
    int32_t state = kWaitingAtStart;
    float timer = 0.0f;

protected:
    // The timing step on a curve of the given length: the eased curve parameter in [0, 1]. A
    // curve without length gives 0 and counts no legs.
    float TimingStep(float dt, Particle& p, float curveLength);
    // Turns the particle to the tangent as the orientation mode says.
    void Orient(Particle& p, D3DXVECTOR3 tangent) const;
};

// t eased by mode: 1 cosine, 2 quadratic, 3 smoothstep, 4 smootherstep, other linear.
float EaseCurveParameter(int32_t mode, float t);

// A follower that recedes along the track: its timing runs over a private 100-unit segment, its
// place and size come from the track with the motion block's depth factor.
class PtclTr_PerspectivePath : public PtclTr_FollowCurve {
public:
    PtclTr_PerspectivePath(const CurveShapeParam* pathParam, const TrackMotionParams* motionBlock,
                           const FollowTimingRef& timingRef);
    // Progress h in [0, 1] (held, or timed), reversed when asked; size 1 / (e h + 1) and the
    // place c h (1 + e) / (e h + 1) along the path of length c, which also holds at e = 0.
    bool Apply(float dt, Particle& p) override;

    CurveShapeParam segment;
    const CurveShapeParam* path;
};

// What the perspective flow reads of its stream emitter every frame. The stream leaves the
// segment from axisA to axisB (the emitter's start and end points, relative to origin, the
// emitter's position); left and right are the directions of its edges at A and at B. Where
// the edges converge, particles slow down and shrink with the stream's width at their
// distance from the axis, as a road does towards its vanishing point; where they diverge,
// particles grow.
struct PerspectiveFlowRef {
    JitterRef speed;
    const int32_t* perspective = nullptr;
    const D3DXVECTOR3* axisA = nullptr;
    const D3DXVECTOR3* axisB = nullptr;
    const D3DXVECTOR3* origin = nullptr;
    const D3DXVECTOR4* left = nullptr;
    const D3DXVECTOR4* right = nullptr;
};

class PtclTr_PerspectiveFlow : public ZQI_PtclTransform {
public:
    PtclTr_PerspectiveFlow(const PerspectiveFlowRef* s, float seedValue) : stream(s), seed(seedValue) {}
    bool Apply(float dt, Particle& p) override;
    // The speed and size factor at a position: 1 without perspective, never below 0.
    float Attenuation(const D3DXVECTOR3& position) const;

    const PerspectiveFlowRef* stream;
    float seed;
};

// What the perspective field reads of its field emitter every frame: width and depth in
// units, the tilt factor (taken into [-1, 1]) and the origin, the emitter's position, where
// field coordinates (0, 0) land.
struct PerspectiveFieldRef {
    const uint32_t* width = nullptr;
    const uint32_t* height = nullptr;
    const float* tilt = nullptr;
    const D3DXVECTOR3* origin = nullptr;
};

// Maps field coordinates (the velocity's x and y, each in [-0.5, 0.5]) onto the tilted plane:
// g = 1 / (sqrt(1 - k^2) v + 1), which needs no division by the depth.
class PtclTr_PerspectiveField : public ZQI_PtclTransform {
public:
    explicit PtclTr_PerspectiveField(const PerspectiveFieldRef* f) : field(f) {}
    bool Apply(float dt, Particle& p) override;

    const PerspectiveFieldRef* field;
};
