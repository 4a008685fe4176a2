/*
 * Builds a random time line from six stored blink values and installs it as the block's current
 * time line, switching the block to the random kind.
 */
#include "player/timing/legacy_random_time_line.h"

#include <memory>

#include "player/timing/random_time_line.h"
#include "player/timing/smart_timing.h"

void InstallRandomTimeLine(ZQI_SmartTiming& timing, const RandomTimeLineValues& values)
{
    auto line = std::make_unique<ZQI_RandomTimeLine>();
    line->ranges.firstMin.Assign(values.offMin);
    line->ranges.firstMax.Assign(values.offMax);
    line->ranges.onMin.Assign(values.onMin);
    line->ranges.onMax.Assign(values.onMax);
    // Set with a null sender lets each fade's seconds follow its hundredths.
    line->ranges.fadeIn.Set(values.fadeIn, nullptr);
    line->ranges.fadeOut.Set(values.fadeOut, nullptr);
    // value is set directly before SetTimeLine, so the new line is kept under the random kind; no
    // time line is made for the kind change.
    timing.value = ZQI_SmartTiming::kRandom;
    timing.SetTimeLine(std::move(line));
}
