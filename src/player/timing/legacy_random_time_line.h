#pragma once
// Old records of some classes carried their own blink timing; it becomes a random time line
// of the object's timing block, which then uses the random kind.
#include <cstdint>

class ZQI_SmartTiming;

// The random time line's six values, in hundredths of a second.
struct RandomTimeLineValues {
    std::uint32_t offMin, offMax, onMin, onMax, fadeIn, fadeOut;
};

// A new random time line with the values (the fades announced) becomes current, of type 1.
void InstallRandomTimeLine(ZQI_SmartTiming& timing, const RandomTimeLineValues& values);
