#include <gtest/gtest.h>

#include <limits>

#include "player/app/idle_pacing.h"

namespace {

TEST(IdlePacing, SleepsOnlyWhatIsLeftOfTheFrameBudget)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double budget, spent;
        DWORD expected;
    } cases[] = {
        {1.0 / 60.0, 0.0, 16},      // an empty frame rests the whole period, rounded down
        {1.0 / 60.0, 0.0065, 10},   // 16.67 - 6.5 ms
        {1.0 / 60.0, 0.0166, 0},    // less than a millisecond left: no sleep
        {1.0 / 60.0, 0.020, 0},     // a frame over its budget never sleeps
        {1.0 / 144.0, 0.002, 4},    // a faster display leaves less
        {0.0, 0.0, 0},              // no budget (fixed step): never sleeps
        {1.0 / 60.0, -0.5, 16},     // a clock gone backwards counts as nothing spent
        {1.0 / 60.0, nan, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(IdleSleepMs(c.budget, c.spent), c.expected) << c.budget << " " << c.spent;
}

TEST(IdlePacing, BudgetIsARefreshPeriodUnlessTimeIsFixed)
{
    EXPECT_DOUBLE_EQ(FrameBudgetSeconds(60, false), 1.0 / 60.0);
    EXPECT_DOUBLE_EQ(FrameBudgetSeconds(75, false), 1.0 / 75.0);
    EXPECT_DOUBLE_EQ(FrameBudgetSeconds(0, false), 1.0 / 60.0);  // the display tells none
    EXPECT_EQ(FrameBudgetSeconds(60, true), 0.0);
    EXPECT_EQ(FrameBudgetSeconds(0, true), 0.0);
}

}  // namespace
