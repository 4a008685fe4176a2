#pragma once
// A WAV sound object: a link to the WAV file's bytes among the document's resources (or a
// resource of a module), played from a DirectSound buffer on the application's device. On a
// continuous time line it loops while the line is on; on any other it plays to its end once
// started, and starts again whenever it is not playing while the line is on.
#include "platform/media/dsound.h"
#include "player/resources/file_link.h"
#include "player/sound/sound_ctrl.h"

class DS_WAV_Constructor : public DS_Sound_Ctrl {
public:
    static constexpr std::uint32_t kVersion = 1;
    // Timing flags every prepared WAV object carries.
    static constexpr std::int32_t kPreparedTimingFlags = 2 | 4 | 8;

    // Category 1 and timing flag 1 (a stored timing block replaces the flags).
    DS_WAV_Constructor();
    // The buffer is shared with the copy.
    DS_WAV_Constructor(const DS_WAV_Constructor& other) = default;

    // "DS_WAV_Constructor", 1, the link, then the sound level.
    bool Save(DS_IOF_Archive& ar) override;
    // The link, then the sound level by its class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The buffer (made when missing) with volume and pan set; false without one.
    bool Prepare() override;
    void Stop() override;
    void Poll(float localClock) override;
    std::unique_ptr<DS_Sound_Ctrl> Clone() const override;

    // The WAV bytes of the link's first record in the current document (a module link is
    // loaded from its module first), read through the bounded RIFF reader; the duration is
    // measured from the data size and byte rate; a buffer of the data is made on the
    // application's device. False, with no buffer, when any step fails.
    bool LoadWave();

    // Volume 0-100 as -5000 to 0 hundredths of a decibel; pan = balance x 100 - 5000. Stored
    // values past 100 stay within what the buffer accepts.
    static LONG BufferVolume(std::uint32_t volume);
    static LONG BufferPan(std::uint32_t balance);
    // floor(bytes x 100 / bytesPerSecond + 0.5) hundredths, in 64 bits; 0 for no byte rate.
    static std::int64_t WaveDuration(std::uint64_t bytes, std::uint32_t bytesPerSecond);

    DS_FileLink3 sound;
    ComPtr<IDirectSoundBuffer8> buffer;
};
