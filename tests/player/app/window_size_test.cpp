#include <gtest/gtest.h>

#include "player/app/window_size.h"

namespace {

TEST(WindowSize, FitsTheUsableScreenKeepingTheAspect)
{
    struct Case {
        int width, height, screenWidth, screenHeight, expectedWidth, expectedHeight;
    } cases[] = {
        {2000, 1000, 1600, 900, 1600, 800},
        {800, 1200, 1600, 900, 600, 900},
        {1000, 500, 1600, 900, 1000, 500},   // fits: unchanged
        {1600, 900, 1600, 900, 1600, 900},   // exactly the screen
        {3000, 3000, 1600, 900, 900, 900},   // both limits: width first, then height
        {1280, 720, 1024, 768, 1024, 576},   // the headless screen
        {1001, 333, 1000, 900, 1000, 332},   // truncated, never rounded up
    };
    for (const Case& c : cases) {
        const SIZE size = FitClientToScreen(c.width, c.height, c.screenWidth, c.screenHeight);
        EXPECT_EQ(size.cx, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.cy, c.expectedHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
