#pragma once
// Gravity and drag of the emitter geometries, read every frame by PtclTr_StandardForces.
#include <cstdint>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"

class DS_IOF_Archive;

struct ForceParams {
    ForceParams();

    MediaParamT<int32_t> gravityMode{0};  // 0 none, 1 down (+y), 2 up (-y)
    UINTSclaleTo<float> gravity;          // slider x 5
    MediaParamT<int32_t> dragMode{0};     // 0 none, 1 quadratic with size jitter, 2 quadratic, 3 linear
    UINTSclaleTo<float> drag;             // slider x -0.01, 50 (-0.5)
};

// Block version; from version 2 the drag mode (older blocks drag linearly); gravity mode,
// gravity, drag. Every value is announced only when it changes.
DS_IOF_Archive& ReadForceParams(DS_IOF_Archive& ar, ForceParams& block);
void WriteForceParams(DS_IOF_Archive& ar, const ForceParams& block);
