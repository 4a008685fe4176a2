#pragma once
// The computer's local time of day, as the C runtime's time() and localtime() give it. Tests
// put a source of their own in its place.
#include <functional>

namespace crt {

struct LocalTimeOfDay {
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..60
};

// False when the calendar time cannot be had or broken into local time.
using LocalTimeSource = std::function<bool(LocalTimeOfDay&)>;

bool GetLocalTimeOfDay(LocalTimeOfDay& out);
// source answers from now on; an empty source restores the system clock.
void SetLocalTimeSource(LocalTimeSource source);

}  // namespace crt
