/*
 * Saves and reads a playlist entry. The volume is stored as the raw percent, and its factor is
 * derived through a scale of 0.01.
 */
#include "player/slides/audio_file.h"

#include "framework/archive/archive.h"

DS_AudioFile::DS_AudioFile()
{
    // Scale and offset are set before Set, so that 100 percent gives a factor of 1.0.
    volume.scale = 0.01f;
    volume.offset = 0.0f;
    volume.Set(100u, nullptr);
}

bool DS_AudioFile::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_AudioFile", kVersion);
    ar.WriteWString(name);
    ar.WriteEmbeddedFile(file);
    ar.WriteUInt(volume.value);
    return true;
}

bool DS_AudioFile::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ar.ReadWString(name);
    ar.ReadEmbeddedFile(file);
    if (version > 1) volume.Set(ar.ReadUInt(), nullptr);
    return true;
}
