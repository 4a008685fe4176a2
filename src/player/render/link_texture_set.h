#pragma once
// The textures made for a link from stored or module records, with their frame times in
// seconds, cycled by time.
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "player/render/texture_ref.h"

struct LinkTextureSet {
    // {first frame (counted), width, height, aspect}; an empty set answers {none, 0, 0, 1}.
    TextureRef GetFirstTexture() const;
    // At time t moves to the next frame once the current one has lasted longer than its
    // time; the frame then restarts at t (an overshoot is dropped). A time before the
    // frame's start restarts it there. At most one step a call.
    void AdvanceFrame(float t);

    std::vector<ComPtr<IDirect3DTexture9>> frames;
    std::vector<float> frameTimes;
    UINT width = 0;
    UINT height = 0;
    // height / width of the last frame made
    float aspect = 1.0f;
    float frameStart = 0.0f;
    UINT currentFrame = 0;
};
