#pragma once
// Classes give their sliders their own scale and offset at construction; the derived value
// follows at once.
#include "framework/params/scaled_params.h"

inline void SetSliderScale(UINTSclaleTo<float>& slider, float scale, float offset = 0.0f)
{
    slider.scale = scale;
    slider.offset = offset;
    slider.Recompute();
}
