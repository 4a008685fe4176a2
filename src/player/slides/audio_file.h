#pragma once
// One entry of a project's music playlist: a sound file, usually carried inside the project,
// with its volume in percent (factor = percent x 0.01).
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/archive/records.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"
#include "player/sound/temp_sound_file.h"

class DS_AudioFile : public DS_IOF_Item {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_AudioFile();
    DS_AudioFile(const DS_AudioFile&) = delete;
    DS_AudioFile& operator=(const DS_AudioFile&) = delete;

    // The whole record: class name, version, name, file, volume.
    bool Save(DS_IOF_Archive& ar) override;
    // After the class name and version; a version-1 entry keeps the full volume.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    float VolumeFactor() const { return volume.result; }
    // Makes the file playable: a stored path that names a file here is played from there and
    // the bytes dropped; otherwise the bytes go to a temporary file held by the entry.
    void PrepareFile();

    UINTSclaleTo<float> volume;
    zqi_string name;
    EmbeddedFileRecord file;
    TempSoundFileHandle preparedFile;
};
