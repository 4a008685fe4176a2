#pragma once
// The frame textures of an image link with their durations in seconds, sizes and
// texture-coordinate scales, cycled by time. A copy shares the frame textures (a reference
// each).
#include <vector>

#include "platform/d3d9/d3d9.h"

struct TextureFrameSet {
    // Zero sizes, ratios 1.0, no frames or durations, frame 0 starting at 0.
    TextureFrameSet() = default;

    void Rewind();
    // At time t moves one frame forward (StepBackward: back, wrapping to the last) once the
    // current frame has lasted longer than its duration; the start moves on by that
    // duration, so a late caller catches up frame by frame. A time not after the frame's
    // start restarts it there. At most one step a call.
    void StepForward(float t);
    void StepBackward(float t);

    UINT imageWidth = 0;
    UINT imageHeight = 0;
    UINT textureWidth = 0;
    UINT textureHeight = 0;
    float uScale = 1.0f;  // imageWidth / textureWidth
    float vScale = 1.0f;  // imageHeight / textureHeight
    float aspect = 1.0f;  // imageHeight / imageWidth
    std::vector<ComPtr<IDirect3DTexture9>> frames;
    std::vector<float> durations;
    UINT currentFrame = 0;
    float frameStart = 0.0f;

private:
    // The duration of the current frame is over at t: the start moves by it. False when the
    // frame goes on (or there are no durations).
    bool FrameOver(float t);
};
