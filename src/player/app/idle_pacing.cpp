#include "player/app/idle_pacing.h"

#include <cmath>

namespace {

constexpr UINT kDefaultRefreshRate = 60;

}  // namespace

double FrameBudgetSeconds(UINT refreshRate, bool fixedStep)
{
    if (fixedStep) return 0.0;
    return 1.0 / static_cast<double>(refreshRate ? refreshRate : kDefaultRefreshRate);
}

DWORD IdleSleepMs(double budgetSeconds, double spentSeconds)
{
    // A clock that went backwards (or no reading at all) counts as a frame that took nothing.
    if (!(spentSeconds > 0.0)) spentSeconds = 0.0;
    const double left = budgetSeconds - spentSeconds;
    if (!(left > 0.0)) return 0;
    return static_cast<DWORD>(std::floor(left * 1000.0));
}
