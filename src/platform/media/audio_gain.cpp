/*
 * Turns hundredths of a decibel into linear gains by 10^(level/2000), clamped to silence and full,
 * and maps gains onto the mixer's integer volume and panning scales.
 */
#include "platform/media/audio_gain.h"

#include <algorithm>
#include <cmath>

float GainFromHundredthsDb(long level)
{
    if (level <= -10000) return 0.0f;
    if (level >= 0) return 1.0f;
    // E.g. -2000 gives 0.1.
    return static_cast<float>(std::pow(10.0, static_cast<double>(level) / 2000.0));
}

PanGains PanFromHundredthsDb(long pan)
{
    PanGains gains;
    // E.g. pan 600 keeps right at 1 and sets left to about 0.5.
    if (pan > 0) gains.left = GainFromHundredthsDb(-pan);
    if (pan < 0) gains.right = GainFromHundredthsDb(pan);
    return gains;
}

// E.g. gain 0.5 gives volume 64.
int MixerVolume(float gain) { return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * 128.0f)); }

std::uint8_t MixerPan(float gain)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(gain, 0.0f, 1.0f) * 255.0f));
}
