#pragma once
// One stored image, or one frame of an animated image: its file bytes (shared by copies),
// how long the frame is shown, and a name.
#include <map>
#include <vector>

#include "framework/archive/shared_byte_buffer.h"
#include "framework/zqi_string.h"
#include "player/resources/file_link_key.h"

struct ImageEntry {
    SharedByteBuffer bytes;
    // Seconds the frame is shown.
    float frameTime = 0.0f;
    zqi_string name;
};

using ImageList = std::vector<ImageEntry>;
using ImageTable = std::map<FileLinkKey, ImageList>;
