#pragma once
// The application's DirectSound device, on which WAV sound objects make their buffers. Made
// at start-up with the music graph; without it WAV objects stay silent.
#include "platform/media/dsound.h"

void CreatePlayerDirectSound(HWND window);
// Null until made, or when it could not be made.
IDirectSound8* PlayerDirectSound();
// For tests: replaces the device (null: none).
void SetPlayerDirectSound(IDirectSound8* device);
