/*
 * Creates the music graph and the DirectSound device on one window; only slide-show projects have
 * every playlist file prepared before the music starts.
 */
#include "player/sound/sound_subsystems.h"

#include "player/sound/sound_device.h"

void SoundSlideShowSubsystems::CreateMusicGraph(HWND window)
{
    music_.CreateGraph(window);
    CreatePlayerDirectSound(window);
}

void SoundSlideShowSubsystems::StartMusic(PlayerProject& project)
{
    auto* show = dynamic_cast<SlideShowProject*>(&project);
    if (!show) return;
    for (auto& entry : show->Show().playlist) entry->PrepareFile();
    music_.Start(show->Show().playlist);
}
