#pragma once
// The embedded show's music and sounds, made at build time from tones of our own: a short theme
// that the playlist loops, and the chimes of the sound slide.
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "player/slides/audio_file.h"

// Appends the show's playlist entries.
void AddDemoPlaylist(std::vector<DS_SafePtr<DS_AudioFile>>& playlist);
