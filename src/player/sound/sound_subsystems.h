#pragma once
// The slide-show subsystems with sound: the music graph and the DirectSound device made at
// start-up, each newly built project's playlist prepared and started, the graph's events and
// the master volume handled.
#include "player/slides/slide_show_project.h"
#include "player/sound/music_player.h"

class SoundSlideShowSubsystems : public SlideShowSubsystems {
public:
    void CreateMusicGraph(HWND window) override;
    void StartMusic(PlayerProject& project) override;
    void OnMusicNotification() override { music_.OnNotification(); }
    void SetMusicVolume(int volume, bool muted) override { music_.SetVolume(volume, muted); }

    MusicPlayer& Music() { return music_; }

private:
    MusicPlayer music_;
};
