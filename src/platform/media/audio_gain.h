#pragma once
// Levels in hundredths of a decibel, as DirectShow and DirectSound take them, turned into the
// linear gains and the 0-128 volume and 0-255 panning steps of the platform mixer.
#include <cstdint>

// -10000 and below is silence (0); 0 and above is full (1); in between 10^(level / 2000).
float GainFromHundredthsDb(long level);

struct PanGains {
    float left = 1.0f;
    float right = 1.0f;
};
// A positive pan attenuates the left side by pan hundredths of a decibel, a negative one the
// right side; 0 leaves both full.
PanGains PanFromHundredthsDb(long pan);

// The mixer's channel volume (0 to 128) and panning steps (0 to 255) of a gain, rounded.
int MixerVolume(float gain);
std::uint8_t MixerPan(float gain);
