/*
 * Checks two parameter blocks right after construction: a shared mode's sign comes from the parity
 * of one rand draw per object, and every other block starts with fixed slider and value settings.
 */
#include <gtest/gtest.h>

#include "particles/engine/geometry/effect_param_blocks.h"
#include "particles/engine/geometry/motion_param_blocks.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(ParamBlocks, SharedModeSignFollowsTheParityOfOneRand)
{
    crt::srand(11);
    // Both draws are taken from seed 11, and the CRT is reseeded with 11 before a and b are built.
    // Each construction therefore uses one draw, in the same order as first and second.
    const int first = crt::rand(), second = crt::rand();
    crt::srand(11);
    const SharedModeWithSign a, b;
    EXPECT_EQ(a.sign, first % 2 == 0 ? 1.0f : -1.0f);
    EXPECT_EQ(b.sign, second % 2 == 0 ? 1.0f : -1.0f);
    ASSERT_TRUE(a.mode);
    EXPECT_EQ(a.mode->value, 0);
    // The two objects hold separate mode objects, even though both start at 0.
    EXPECT_NE(a.mode.Get(), b.mode.Get());
}

TEST(ParamBlocks, ConstructionValues)
{
    const TimeFuncParams wave;
    EXPECT_FLOAT_EQ(wave.frequency.result, 2.5f);
    EXPECT_FLOAT_EQ(wave.amplitude.result, 0.5f);
    EXPECT_EQ(wave.spare.result, 0.0f);
    const EmissionCycleParams cycle;
    EXPECT_EQ(cycle.duration.value, 1.0f);
    EXPECT_EQ(cycle.pause.value, 0.0f);
    EXPECT_EQ(cycle.delay.value, 0.0f);
    const LoopMotionParams loop;
    EXPECT_FLOAT_EQ(loop.speed.pair.value.result, 0.01f);
    EXPECT_EQ(loop.edgeMode.value, 0);
    const VelocityFieldParams field;
    EXPECT_EQ(field.noiseStrength.result, 100.0f);
    EXPECT_FLOAT_EQ(field.timeScale.result, 1.0f);
}

}  // namespace
