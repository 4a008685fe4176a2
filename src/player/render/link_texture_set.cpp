#include "player/render/link_texture_set.h"

TextureRef LinkTextureSet::GetFirstTexture() const
{
    if (frames.empty()) return TextureRef{};
    return TextureRef{frames[0], width, height, aspect};
}

void LinkTextureSet::AdvanceFrame(float t)
{
    if (t < frameStart) frameStart = t;
    if (frameTimes.empty()) return;
    // Times may have been replaced by a shorter list since the index was set.
    currentFrame %= static_cast<UINT>(frameTimes.size());
    if (t - frameStart > frameTimes[currentFrame]) {
        frameStart = t;
        currentFrame = (currentFrame + 1) % static_cast<UINT>(frameTimes.size());
    }
}
