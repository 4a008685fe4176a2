/*
 * Checks that crt::rand reproduces the runtime's sequence for a seed, restarts when reseeded, and
 * stays between 0 and RAND_MAX_VALUE.
 */
#include "platform/win32/crt_rand.h"

#include <gtest/gtest.h>

TEST(CrtRand, SequenceAfterSeedOneMatchesTheRuntime)
{
    crt::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(crt::rand(), value);
}

TEST(CrtRand, ReseedingRestartsAndValuesStayFifteenBits)
{
    crt::srand(12345);
    int first = crt::rand();
    for (int i = 0; i < 10000; ++i) {
        int v = crt::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, crt::RAND_MAX_VALUE);
    }
    crt::srand(12345);
    EXPECT_EQ(crt::rand(), first);
    // Seeds with 1 again, so tests that run later in the process see the sequence the first test
    // expects.
    crt::srand(1);
}
