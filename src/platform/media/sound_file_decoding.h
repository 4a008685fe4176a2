#pragma once
// A short sound file decoded whole into the mixer's format: a RIFF WAVE file through the
// bounded RIFF reader, an MP3 file through the mixer's MP3 decoder. Other kinds are refused,
// so that no other decoder ever sees a project's bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

// The file's bytes; nothing when it is missing or larger than the converted-size bound.
std::optional<std::vector<std::uint8_t>> ReadSoundFile(const std::string& path);

// The most bytes an MP3 file can decode to in the mixer's format, whatever its headers claim
// about its length: every place that holds a frame header the decoder accepts is counted as
// a whole frame at that header's rate.
std::uint64_t Mp3DecodedBytesBound(const std::vector<std::uint8_t>& bytes);

// Nothing when the file is missing, larger than the converted-size bound, of another kind,
// cannot be decoded, or would decode to more than the bound.
std::optional<std::vector<std::uint8_t>> DecodeSoundFile(const std::string& path);

}  // namespace media
