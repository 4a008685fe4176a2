#pragma once
// Names a show's draw-state record in the cache folder, so that a later play of the same show
// finds it and another show does not.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// From the show's bytes: their length and a sample of them spread over the whole, so that even
// a large show is named in a moment.
std::string DrawStateKeyOfBytes(const std::uint8_t* data, std::size_t size);
// From a project file: its absolute path, length and time of last change. Empty when the
// file cannot be examined.
std::string DrawStateKeyOfFile(const std::filesystem::path& file);
