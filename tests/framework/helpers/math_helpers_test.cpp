/*
 * Checks that RoundFloatToInt rounds halfway values to the even neighbour and returns INT32_MIN
 * for anything outside the int32 range, including infinities and NaN.
 */
#include "framework/helpers/math_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RoundFloatToInt, TiesToEvenAndIndefiniteOutOfRange)
{
    struct Case {
        float in;
        int32_t out;
    } cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-1.5f, -2},
        {-2.5f, -2},
        {0.49999997f, 0},
        {1.6f, 2},
        {-0.4f, 0},
        {2147483520.0f, 2147483520},  // largest float below 2^31
        {-2147483648.0f, INT32_MIN},
        {2147483648.0f, INT32_MIN},
        {-2147483904.0f, INT32_MIN},
        {1e20f, INT32_MIN},
        {std::numeric_limits<float>::infinity(), INT32_MIN},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::nanf(""), INT32_MIN},
    };
    // The input is streamed after a failure so the failing row can be told apart.
    for (const auto& c : cases) EXPECT_EQ(RoundFloatToInt(c.in), c.out) << c.in;
}
