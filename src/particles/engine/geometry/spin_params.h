#pragma once
// The spin of a particle: a start angle with a random spread, and a turning mode and speed.
// Read every frame by PtclTr_StandardSpin.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"

class DS_IOF_Archive;

struct SpinParams {
    SpinParams();

    MediaParamT<int32_t> direction{0};  // 0 sign +1, 1 sign -1, other: a random sign per particle
    ZQI_JitterParam speed;              // slider x 0.05 (50: 2.5 radians per second), with jitter
    MediaParamT<int32_t> mode{0};       // 1 along the motion, 2 spinning, other: start angle only
    ZQI_JitterParam angle;              // start angle in degrees; its second slider the spread in degrees

    float StartDegrees() const { return angle.result; }
    float SpreadDegrees() const { return angle.jitter.result; }
};

// Version (ignored), direction, speed value and jitter, mode, angle and spread. The integers
// are stored directly, the sliders announced only when they change.
DS_IOF_Archive& ReadSpinParams(DS_IOF_Archive& ar, SpinParams& block);
void WriteSpinParams(DS_IOF_Archive& ar, const SpinParams& block);
