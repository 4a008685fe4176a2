/*
 * Table-driven checks of the conversion from hundredths of a decibel to linear gains and to the
 * mixer's integer volume and pan steps. The expected steps follow rounding: -2500 is 10^(-25/20),
 * about 0.0562, and times 128 gives about 7.2, so 7, while -2000 gives 12.8, so 13. Levels of
 * -10000 and below give exactly 0, and positive levels are held at 1.
 */
#include "platform/media/audio_gain.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioGain, HundredthsOfADecibelBecomeLinearGainsAndMixerSteps)
{
    struct Case {
        long level;
        float gain;
        int mixerVolume;
    };
    // 20 dB is a factor of 10 in amplitude; the mixer's full volume is 128.
    const Case cases[] = {
        {0, 1.0f, 128},       {-2000, 0.1f, 13},  {-4000, 0.01f, 1},   {-2500, 0.0562341f, 7},
        {-600, 0.501187f, 64}, {-10000, 0.0f, 0}, {-12000, 0.0f, 0},   {500, 1.0f, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(GainFromHundredthsDb(c.level), c.gain, 1e-5f);
        EXPECT_EQ(MixerVolume(GainFromHundredthsDb(c.level)), c.mixerVolume);
    }
}

TEST(AudioGain, BalanceAttenuatesTheOtherSide)
{
    struct Case {
        long pan;
        float left;
        float right;
        int leftStep;
        int rightStep;
    };
    const Case cases[] = {
        {0, 1.0f, 1.0f, 255, 255},         {4000, 0.01f, 1.0f, 3, 255},   {-4000, 1.0f, 0.01f, 255, 3},
        {-2000, 1.0f, 0.1f, 255, 26},      {10000, 0.0f, 1.0f, 0, 255},   {-10000, 1.0f, 0.0f, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        // A positive pan keeps the right side whole and lowers the left on the same curve; pan
        // steps use a 255 scale, so 0.01 gives 2.55, so 3, and 0.1 gives 25.5, so 26.
        const PanGains gains = PanFromHundredthsDb(c.pan);
        EXPECT_NEAR(gains.left, c.left, 1e-6f);
        EXPECT_NEAR(gains.right, c.right, 1e-6f);
        EXPECT_EQ(MixerPan(gains.left), c.leftStep);
        EXPECT_EQ(MixerPan(gains.right), c.rightStep);
    }
}

}  // namespace
