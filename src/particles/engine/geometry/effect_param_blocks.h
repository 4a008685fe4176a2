#pragma once
// Small blocks of the node effects: a shared mode with a per-instance random sign, and the
// wave of the time-function effects.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"

struct SharedModeWithSign {
    // A new mode parameter (0) in a new holder; the sign from one rand(): +1 when even.
    SharedModeWithSign();

    DS_SafePtr<MediaParamT<int32_t>> mode;
    float sign;
};

struct TimeFuncParams {
    TimeFuncParams();

    MediaParamT<int32_t> mode{0};
    UINTSclaleTo<float> frequency;  // x 0.05, 50 (2.5)
    UINTSclaleTo<float> amplitude;  // x 0.01, 50 (0.5)
    UINTSclaleTo<float> spare;      // x 0.01, 0
};
