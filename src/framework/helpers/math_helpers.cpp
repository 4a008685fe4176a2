#include "framework/helpers/math_helpers.h"

#include <cmath>

#include "platform/win32/crt_rand.h"

int32_t RoundFloatToInt(float value)
{
    // Round in float first; the range test on the rounded value keeps the cast defined.
    float r = std::nearbyint(value);
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

int32_t TruncateFloatToInt(float value)
{
    float t = std::trunc(value);
    if (!(t >= -2147483648.0f && t < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(t);
}

float RandomUnit()
{
    return static_cast<float>(crt::rand()) / 32767.0f;
}
