#pragma once
// Readers of parameters that several effects share through one holder: a missing one is made
// first, then the stored values are read into it, so every sharer sees them.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"

class DS_IOF_Archive;

// Value slider, then jitter slider, each announced only when it changes.
void ReadJitterPairValues(DS_IOF_Archive& ar, ZQI_JitterParam& pair);
void WriteJitterPairValues(DS_IOF_Archive& ar, const ZQI_JitterParam& pair);

// Value and jitter, each announced when it changes; a missing pair is made with plain sliders.
DS_IOF_Archive& ReadSharedJitterParam(DS_IOF_Archive& ar, DS_SafePtr<ZQI_JitterParam>& holder);
// The same, but a missing pair is made in degrees.
DS_IOF_Archive& ReadSharedAngleJitter(DS_IOF_Archive& ar, DS_SafePtr<ZQI_JitterParam>& holder);
// One int stored directly; a missing parameter is made first.
DS_IOF_Archive& ReadSharedIntParam(DS_IOF_Archive& ar, DS_SafePtr<MediaParamT<int32_t>>& holder);
