#include "sprites/generators/per_second_counter.h"

#include <cmath>

long long PerSecondCounter::Due(float t, long long cap)
{
    // In double so that a huge rate or gap saturates instead of overflowing an int.
    const double x = double(result * (t - lastEmission));
    long long n = 0;
    if (x >= double(cap)) n = cap;
    else if (x <= -double(cap)) n = -cap;
    else if (std::isfinite(x)) n = static_cast<long long>(x);
    if (n != 0) lastEmission = t;
    return n;
}
