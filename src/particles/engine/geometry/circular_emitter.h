#pragma once
// The circling emission shape: each particle turns about the point where it was emitted while
// it drifts outwards or inwards from it, starting at a random point of the figure.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "particles/engine/geometry/timed_emitter.h"

class ZQI_PSGeomEmit_Circular : public ZQI_PSGeometry_Emitter {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    ParticleList Emit(float dt, const DS_SafePtr<Particle>& parent) override;

    // 0 one way, 1 the other, 2 or more a random way per particle; the emitter's start speed
    // is the turning speed in degrees per second.
    MediaParamT<int32_t> turnMode{0};
    ZQI_JitterParam radialSpeed;  // plain sliders: units per second
    MediaParamT<int32_t> radialDirection{0};  // 0 outwards, 1 inwards
};
