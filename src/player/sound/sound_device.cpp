#include "player/sound/sound_device.h"

namespace {

// Lives for the whole run, like the music graph; never released at exit.
IDirectSound8* g_device = nullptr;

}  // namespace

void CreatePlayerDirectSound(HWND window)
{
    if (g_device) return;
    if (FAILED(DirectSoundCreate8(nullptr, &g_device, nullptr))) {
        g_device = nullptr;
        return;
    }
    g_device->SetCooperativeLevel(window, DSSCL_PRIORITY);
}

IDirectSound8* PlayerDirectSound() { return g_device; }

void SetPlayerDirectSound(IDirectSound8* device)
{
    if (device) device->AddRef();
    if (g_device) g_device->Release();
    g_device = device;
}
