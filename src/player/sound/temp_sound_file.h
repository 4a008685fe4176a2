#pragma once
// Sound bytes carried by a project, written to the temporary folder so the media layer can
// open them as files. The file's name carries the process and a hash of the bytes before the
// stored file name, so two sounds that share a name never share a file, while equal bytes do:
// one file, deleted when its last holder lets go (or when the process exits). Only files
// written here are ever deleted.
#include <cstdint>
#include <memory>
#include <span>

#include "framework/zqi_string.h"

class TempSoundFile {
public:
    explicit TempSoundFile(zqi_string path) : path_(std::move(path)) {}
    TempSoundFile(const TempSoundFile&) = delete;
    TempSoundFile& operator=(const TempSoundFile&) = delete;
    ~TempSoundFile();

    const zqi_string& Path() const { return path_; }

private:
    zqi_string path_;
};

using TempSoundFileHandle = std::shared_ptr<const TempSoundFile>;

// The held file of these bytes under storedName's file name, written when no holder has it;
// null when it cannot be written.
TempSoundFileHandle AcquireTempSoundFile(std::span<const std::uint8_t> bytes, const zqi_string& storedName);
