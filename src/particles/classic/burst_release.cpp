/*
 * Releases a burst in step with the time line's level, remembering how many particles it has
 * already let go.
 */
#include "particles/classic/burst_release.h"

#include <cmath>

#include "player/timing/time_line.h"

std::int64_t BurstRelease::Take(std::uint32_t count, const ZQI_Timing* timeLine)
{
    if (timeLine && timeLine->GetState() == 1) emitted = 0;
    const float level = timeLine ? timeLine->GetLevel() : 1.0f;
    // With count 100, level 0.455 and 40 emitted: trunc(45.5 - 40) = 5 are due.
    const float due = std::trunc(float(count) * level - float(emitted));
    // A NaN level compares false and releases nothing.
    if (!(due > 0.0f)) return 0;
    const std::int64_t c = std::int64_t(std::fmin(due, 4294967296.0f));
    emitted += c;
    return c;
}
