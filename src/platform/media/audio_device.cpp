/*
 * Opens the process's single SDL mixer device once, under a mutex, and keeps the outcome so later
 * calls return it without trying again. It tries the requested or default driver first and falls
 * back to the silent dummy driver. On success an exit handler halts and closes the mixer and sets
 * a flag that mixer-thread callbacks check.
 */
#include "platform/media/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace media {
namespace {

std::atomic<bool> g_shuttingDown{false};
std::mutex g_openMutex;
// Makes the open a one-shot: a failed open is never tried again.
bool g_tried = false;
bool g_open = false;
int g_channels = 0;

bool TryOpen(const char* driverHint)
{
    if (driverHint) SDL_SetHint(SDL_HINT_AUDIODRIVER, driverHint);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // A fixed format: every sound is converted to it once, when it is made.
    if (Mix_OpenAudioDevice(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, 1024, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void CloseAtExit()
{
    // The mixer's thread must not call into objects the exit handlers are about to destroy.
    g_shuttingDown = true;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
}

}  // namespace

bool OpenAudioDevice()
{
    std::lock_guard lock(g_openMutex);
    if (g_tried) return g_open;
    g_tried = true;
    const char* headless = std::getenv("MORVELIN_HEADLESS");
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // Silent first only when MORVELIN_HEADLESS is exactly "1" and SDL_AUDIODRIVER is unset or
    // empty; then no second attempt is made.
    const bool silentFirst = headless && std::strcmp(headless, "1") == 0 && !(chosen && *chosen);
    g_open = TryOpen(silentFirst ? "dummy" : nullptr);
    if (!g_open && !silentFirst) {
        std::fprintf(stderr, "morvelin: no audio output (%s); sounds play silently\n", SDL_GetError());
        g_open = TryOpen("dummy");
    }
    if (!g_open) return false;
    Mix_Init(MIX_INIT_MP3);
    g_channels = Mix_AllocateChannels(32);
    std::atexit(CloseAtExit);
    return true;
}

int ReserveMixerChannels(int needed)
{
    std::lock_guard lock(g_openMutex);
    if (!g_open) return 0;
    // Channels only grow, and never past 4096; smaller or larger requests return the current
    // count.
    if (needed > g_channels && needed <= 4096) g_channels = Mix_AllocateChannels(needed);
    return g_channels;
}

bool AudioShuttingDown() { return g_shuttingDown; }

}  // namespace media
