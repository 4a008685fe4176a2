/*
 * Checks HsbToRgba against a table of hue in degrees with saturation and brightness in percent;
 * alpha is always 1.
 */
#include "framework/paramblocks/hsb.h"

#include <gtest/gtest.h>

namespace {

TEST(HsbToRgba, Table)
{
    struct Case { unsigned h, s, b; float r, g, bl; };
    // The rows follow the sector rule: i = h / 60 and f is its fraction. For 330, 50, 100: i = 5
    // and f = 0.5, so r = 1, g = 1 − 0.5 = 0.5 and b = 1 − 0.5 × 0.5 = 0.75.
    const Case cases[] = {
        {0, 100, 100, 1.0f, 0.0f, 0.0f},
        {30, 100, 100, 1.0f, 0.5f, 0.0f},
        {120, 100, 100, 0.0f, 1.0f, 0.0f},
        {200, 100, 100, 0.0f, 2.0f / 3.0f, 1.0f},
        {240, 100, 50, 0.0f, 0.0f, 0.5f},
        {300, 100, 100, 1.0f, 0.0f, 1.0f},
        {330, 50, 100, 1.0f, 0.5f, 0.75f},
        {360, 100, 100, 1.0f, 0.0f, 1.0f},          // i = 6, f = 0: last-sector row, unwrapped
        {400, 100, 100, 1.0f, 0.0f, 1.0f / 3.0f},   // i = 6, f = 2/3
        {77, 0, 40, 0.4f, 0.4f, 0.4f},              // grey whatever the hue
        {0, 0, 150, 1.5f, 1.5f, 1.5f},              // brightness above 100 is not clamped
    };
    for (const Case& c : cases) {
        const RgbaFloat out = HsbToRgba(c.h, c.s, c.b);
        EXPECT_NEAR(out.r, c.r, 1e-5f) << c.h << " " << c.s << " " << c.b;
        EXPECT_NEAR(out.g, c.g, 1e-5f) << c.h << " " << c.s << " " << c.b;
        EXPECT_NEAR(out.b, c.bl, 1e-5f) << c.h << " " << c.s << " " << c.b;
        EXPECT_EQ(out.a, 1.0f);
    }
}

}  // namespace
