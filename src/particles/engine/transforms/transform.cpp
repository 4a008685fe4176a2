/*
 * Holds the base class for channel transforms and the loops that run all of a particle's
 * transforms, either at birth or as a single zero-length step.
 */
#include "particles/engine/transforms/transform.h"

#include <algorithm>

PtclTr_FloatPrm::PtclTr_FloatPrm(int32_t channelIndex)
    : channel(std::clamp<int32_t>(channelIndex, 0, kChannelCount - 1))
{
}

float PtclTr_FloatPrm::Seed(const Particle& p) const
{
    // A channel whose seed slot would fall past the record has no seed and reads 0.
    const int32_t seed = channel + kChannelSeedBase;
    return seed < kChannelCount ? p.channels[seed] : 0.0f;
}

void RestartTransforms(Particle& particle)
{
    for (size_t i = 0; i < particle.transforms.size(); ++i) {
        ZQI_PtclTransform* t = particle.transforms[i].Get();
        if (!t) continue;
        // Each transform restarts and applies before the next one restarts, so a later restart
        // sees what earlier transforms have already set.
        t->Restart(particle);
        t->Apply(0.0f, particle);
    }
}

void ApplyTransformsOnce(Particle& particle)
{
    for (size_t i = 0; i < particle.transforms.size(); ++i)
        if (ZQI_PtclTransform* t = particle.transforms[i].Get()) t->Apply(0.0f, particle);
}
