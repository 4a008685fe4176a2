#pragma once
// The release of a burst: a fixed number of particles over one run of the time line.
#include <cstdint>

class ZQI_Timing;

struct BurstRelease {
    // Takes the part of count the time line's level has reached and not yet released; none
    // while the level falls. A time line that is off starts a new run.
    std::int64_t Take(std::uint32_t count, const ZQI_Timing* timeLine);

    std::int64_t emitted = 0;
};
