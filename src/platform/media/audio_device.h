#pragma once
// The one audio output of the process: the platform mixer opened once, at a fixed format
// (44.1 kHz, 16-bit, stereo) that every sound is converted to. Without a usable sound card the
// silent "dummy" driver is opened instead, so sounds still run their course, inaudibly.
// Headless runs (MORVELIN_HEADLESS=1) take the silent driver unless SDL_AUDIODRIVER names one
// (the "disk" driver writes what is played to a file).
#include <cstdint>

namespace media {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;
constexpr int kDeviceFrameBytes = 4;

// Opens the mixer on first use; false only when not even the silent driver opens.
bool OpenAudioDevice();
// A mixer channel for a new voice, the channel count grown when all are busy; -1 when none.
// Runs on the caller's thread.
int ReserveMixerChannels(int needed);
// Set while the process exits: callbacks from the mixer's thread do nothing then.
bool AudioShuttingDown();

}  // namespace media
