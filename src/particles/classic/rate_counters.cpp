#include "particles/classic/rate_counters.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"

ZQI_EvenImitter::ZQI_EvenImitter()
{
    rate.scale = 0.2f;
    rate.Recompute();
    rate.Set(100, nullptr);
}

int ZQI_EvenImitter::Count(float dt)
{
    const float r = rate.result;
    if (!(r > 0.0f)) return 0;
    accumulator += dt;
    float whole = 0.0f;
    std::modf(accumulator * r, &whole);
    if (!(whole > 0.0f)) return 0;
    // A count beyond any batch is still taken off the accumulator as made.
    const int n = whole >= 2147483520.0f ? 2147483520 : int(whole);
    accumulator -= float(n) / r;
    return n;
}

int ZQI_RndImitter::Count(float dt)
{
    elapsed += dt;
    int n = 0;
    while (elapsed > next && n < kMaxPerCall) {
        ++n;
        if (minInterval.value == 0.0f && maxInterval.value == 0.0f) break;
        const float draw = RandomUnit() * (maxInterval.value - minInterval.value) + minInterval.value;
        // A draw that does not move the next time (0 or less, NaN, or too small to change
        // it) would count without end: this call stops here.
        const float moved = next + draw;
        if (!(draw > 0.0f) || !(moved > next)) break;
        next = moved;
    }
    return n;
}
