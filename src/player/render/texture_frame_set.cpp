/*
 * Advances an animation's frame index by time. FrameOver compares the time since frameStart with
 * the current frame's duration and moves frameStart on by that duration. The Step methods then
 * move the index one frame forward or back, wrapping at either end.
 */
#include "player/render/texture_frame_set.h"

void TextureFrameSet::Rewind()
{
    currentFrame = 0;
    frameStart = 0.0f;
}

bool TextureFrameSet::FrameOver(float t)
{
    if (t <= frameStart) frameStart = t;
    if (durations.empty()) return false;
    const UINT count = static_cast<UINT>(durations.size());
    // Durations may have been replaced by a shorter list since the index was set.
    currentFrame %= count;
    const float d = durations[currentFrame];
    if (!(t - frameStart > d)) return false;
    frameStart += d;
    return true;
}

void TextureFrameSet::StepForward(float t)
{
    if (FrameOver(t)) currentFrame = (currentFrame + 1) % static_cast<UINT>(durations.size());
}

void TextureFrameSet::StepBackward(float t)
{
    if (FrameOver(t)) currentFrame = currentFrame == 0 ? static_cast<UINT>(durations.size()) - 1 : currentFrame - 1;
}
