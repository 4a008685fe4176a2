/*
 * Hands out a link's first texture and steps its frames by time: forward through AdvanceFrame,
 * either way through StepLinkFrame.
 */
#include "player/render/link_texture_set.h"

#include "player/render/link_texture_frames.h"

TextureRef LinkTextureSet::GetFirstTexture() const
{
    if (frames.empty()) return TextureRef{};
    return TextureRef{frames[0], width, height, aspect};
}

void LinkTextureSet::AdvanceFrame(float t) { StepLinkFrame(*this, t, false); }

void StepLinkFrame(LinkTextureSet& set, float t, bool backward)
{
    // A time before the start, as after a rewind, moves the start even when there are no frame
    // times.
    if (t < set.frameStart) set.frameStart = t;
    if (set.frameTimes.empty()) return;
    // Times may have been replaced by a shorter list since the index was set.
    const UINT n = static_cast<UINT>(set.frameTimes.size());
    set.currentFrame %= n;
    if (t - set.frameStart > set.frameTimes[set.currentFrame]) {
        set.frameStart = t;
        // With 3 frames, stepping backward from 0 gives (0 + 2) % 3 = 2, the last frame.
        set.currentFrame = backward ? (set.currentFrame + n - 1) % n : (set.currentFrame + 1) % n;
    }
}
