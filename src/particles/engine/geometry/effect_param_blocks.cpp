/*
 * Default-constructs the shared effect blocks: a mode with a random ±1 sign, and the time
 * function's frequency, amplitude and spare sliders.
 */
#include "particles/engine/geometry/effect_param_blocks.h"

#include "particles/engine/geometry/slider_setup.h"
#include "platform/win32/crt_rand.h"

SharedModeWithSign::SharedModeWithSign()
    : mode(new MediaParamT<int32_t>(0)), sign(crt::rand() % 2 == 0 ? 1.0f : -1.0f)
{
}

TimeFuncParams::TimeFuncParams()
{
    SetUpSlider(frequency, 0.05f, 0.0f, 50);
    SetUpSlider(amplitude, 0.01f, 0.0f, 50);
    SetUpSlider(spare, 0.01f, 0.0f, 0);
}
