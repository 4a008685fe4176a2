#pragma once
// The one warning for a sprite picture link that gives no texture; the sprite then draws
// nothing.
#include "player/resources/file_link_key.h"

// Writes one line naming the link to stderr, the first time for each link of the process.
void ReportSpriteTextureMissing(const FileLinkKey& link);
