#pragma once
// The frame a classic block draws of one of its pictures.
#include "player/render/texture_frame_set.h"

// The set's current frame (its first when the index is past the end); null without a set or
// frames.
IDirect3DTexture9* CurrentClassicFrame(const TextureFrameSet* set);
