#pragma once
// An MP3 sound object: the file stored in the project (or only its path), played on a filter
// graph of its own that reports nothing and is polled every frame.
#include "framework/archive/records.h"
#include "player/sound/media_graph.h"
#include "player/sound/sound_ctrl.h"
#include "player/sound/temp_sound_file.h"

class DS_MP3_Constructor : public DS_Sound_Ctrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_MP3_Constructor() = default;
    // The description, volume, balance, duration and a copy of the file; a description is
    // cloned before it is prepared, so the copy has no graph.
    DS_MP3_Constructor(const DS_MP3_Constructor& other);
    // The graph goes, then the temporary file when no other object still holds it.
    ~DS_MP3_Constructor() override;

    // "DS_MP3_Constructor", 1, the file, then the sound level.
    bool Save(DS_IOF_Archive& ar) override;
    // The file, then the sound level by its class name and version; this level's own version
    // is not used.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The graph, the file to play (the stored bytes written to a held temporary file, or the
    // stored path's file where it lies), its source wired and run once to measure it, then
    // stopped. Whole seconds: 83.7 s gives a duration of 8300.
    bool Prepare() override;
    void Stop() override;
    void Poll(float localClock) override;
    std::unique_ptr<DS_Sound_Ctrl> Clone() const override;

    // Volume 0-100 as 0 to -4000 hundredths of a decibel, balance 0-100 as -4000 to 4000;
    // stored values past 100 stay within what the graph accepts.
    static long GraphVolume(std::uint32_t volume);
    static long GraphBalance(std::uint32_t balance);

    EmbeddedFileRecord sound;
    MediaGraph graph;
    ComPtr<IBaseFilter> source;
    zqi_string tempPath;
    TempSoundFileHandle tempFile;
};
