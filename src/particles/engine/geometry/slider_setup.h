#pragma once
// Gives a member slider its own scale, offset and construction value: the derived value is
// recomputed first, then the value is set and announced (as a slider of its own would be).
#include "framework/params/scaled_params.h"

inline void SetUpSlider(UINTSclaleTo<float>& slider, float scale, float offset, unsigned value)
{
    slider.scale = scale;
    slider.offset = offset;
    slider.Recompute();
    slider.Set(value, nullptr);
}
