#pragma once
// Image sets stored in one byte block. An image pack: ":ZQI:", the tag "IMG", a count, then
// per image an ignored word, its size, its bytes and its frame time. A stored texture set:
// frame times, then resource-file records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/archive/records.h"

#include "player/resources/image_entry.h"

class DS_IOF_Archive;

// A count, then per image an ignored word, its size, its bytes and its frame time, appended to
// list. A negative size, or a size or count past the bytes left, throws DS_Error before
// anything is allocated.
void ReadStoredImageList(DS_IOF_Archive& ar, ImageList& list);
// True when the bytes start with the pack's magic.
bool HasImagePackMagic(const std::uint8_t* bytes, std::size_t size);
// Replaces images with the pack's images. False, with images untouched, when the bytes are
// no pack or a size or count runs past their end; nothing is read past them.
bool ReadImagePack(const std::uint8_t* bytes, std::size_t size, ImageList& images);

// Frame times and records; false, with nothing taken, when a count runs past the bytes.
bool ReadStoredTextureSet(std::span<const std::uint8_t> bytes, std::vector<float>& times,
                          std::vector<ResourceFileRecord>& records);
