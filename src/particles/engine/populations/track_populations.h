#pragma once
// Track populations: a point group whose children travel along a curve with a speed, an
// easing, optional back-and-forth runs, a delay before each run and a pause after it. The
// perspective track's children recede along the curve, shrinking and slowing towards its
// far end.
#include <cstdint>

#include "framework/params/scaled_params.h"
#include "framework/params/shared_params.h"
#include "geometry/shapes/curve_shapes.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/transforms/path_transforms.h"

class ZQI_PtclSysPhys_Track : public ZQI_PtclSysPhys_ConstPntGroup {
public:
    // One child per parent on a default B-spline.
    ZQI_PtclSysPhys_Track();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A follower on the track, waiting for the delay; the child outlives its parent.
    void InitChild(Particle& particle) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.Track(*this, a, b); }

    ZQI_SmartGeom<ZQI_VGeom2D_Curve> track;
    TrackMotionParams motion;
    TimeParam delay;  // before each run
    TimeParam pause;  // at the end of a run
    MediaParamT<int32_t> hideDuringDelay{0};
    MediaParamT<int32_t> hideDuringPause{0};

protected:
    FollowTimingRef Timing() const;
    void SaveTrackLevel(DS_IOF_Archive& ar) const;
    bool ReadTrackLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysPhys_TrackPerspective : public ZQI_PtclSysPhys_Track {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A receding follower placed along the track.
    void InitChild(Particle& particle) override;
};
