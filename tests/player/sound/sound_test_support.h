/*
 * Redirects TMPDIR to a fresh unique folder for as long as a TempFolderForPlayer lives, and on
 * destruction restores the earlier value or unsets it if there was none, so files the player
 * writes to its temporary location land where a test can look. MakeEntry builds a playlist audio
 * entry from a path, in-memory bytes and a volume percent, owned by a DS_SafePtr.
 */
#pragma once
// A temporary folder that the player's temporary files go to while a test runs, and playlist
// entries made from bytes.
#include <cstdlib>
#include <memory>
#include <string>

#include "framework/params/ds_safe_ptr.h"
#include "platform/media/wave_fixtures.h"
#include "platform/win32/text_encoding.h"
#include "player/slides/audio_file.h"
#include "test_support/unique_temp_folder.h"

class TempFolderForPlayer {
public:
    TempFolderForPlayer()
    {
        const char* old = std::getenv("TMPDIR");
        if (old) old_ = old;
        hadOld_ = old != nullptr;
        // folder_ is built before the constructor body runs, so its path already exists when
        // TMPDIR is pointed at it.
        setenv("TMPDIR", folder_.Path().c_str(), 1);
    }
    ~TempFolderForPlayer()
    {
        if (hadOld_)
            setenv("TMPDIR", old_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    const UniqueTempFolder& Folder() const { return folder_; }

private:
    UniqueTempFolder folder_;
    std::string old_;
    bool hadOld_ = false;
};

inline DS_SafePtr<DS_AudioFile> MakeEntry(const zqi_string& path, const std::vector<std::uint8_t>& bytes,
                                          unsigned volumePercent = 100)
{
    auto* entry = new DS_AudioFile();
    entry->file.SetPath(path);
    entry->file.SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    entry->volume.Set(volumePercent, nullptr);
    return DS_SafePtr<DS_AudioFile>(entry);
}
