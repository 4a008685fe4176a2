#pragma once
// Transforms that run a particle's life (life fraction, timers, inheritance from the parent),
// scale its size and alpha channels, colour it from a list and step its atlas frame.
#include <cstdint>

#include "framework/paramblocks/colour_params.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/scaled_params.h"
#include "particles/engine/transforms/param_refs.h"
#include "particles/engine/transforms/transform.h"

class PtclTr_MaxAge : public ZQI_PtclTransform {
public:
    explicit PtclTr_MaxAge(float seconds) : lifetime(seconds) {}
    // A lifetime of 0 ends the particle in its first update; the life fraction stops at 1.
    bool Apply(float dt, Particle& p) override;

    float lifetime;
};

class PtclTr_PhoenixLife : public ZQI_PtclTransform {
public:
    explicit PtclTr_PhoenixLife(float seconds) : period(seconds) {}
    // Wraps once per update; never ends the particle. A period of 0 or less keeps the life
    // fraction at 0 (an endless lifetime block at value 0 gives such a period).
    bool Apply(float dt, Particle& p) override;

    float period;
};

class PtclTr_DieOnTimer : public ZQI_PtclTransform {
public:
    explicit PtclTr_DieOnTimer(float seconds) : limit(seconds) {}
    bool Apply(float, Particle& p) override { return p.channels[kChannelAge] < limit; }

    float limit;
};

// Without a parent these leave the particle as it is.
class PtclTr_InheritAge : public ZQI_PtclTransform {
public:
    bool Apply(float dt, Particle& p) override;
};

class PtclTr_InheritVectorPrm : public ZQI_PtclTransform {
public:
    explicit PtclTr_InheritVectorPrm(int32_t vectorIndex);
    bool Apply(float dt, Particle& p) override;

    int32_t index;
};

class PtclTr_PrmMultiplicator : public PtclTr_FloatPrm {
public:
    PtclTr_PrmMultiplicator(int32_t channelIndex, float f) : PtclTr_FloatPrm(channelIndex), factor(f) {}
    bool Apply(float, Particle& p) override
    {
        Channel(p) *= factor;
        return true;
    }

    float factor;
};

class PtclTr_RefMultiplicator : public PtclTr_FloatPrm {
public:
    PtclTr_RefMultiplicator(int32_t channelIndex, const float* f) : PtclTr_FloatPrm(channelIndex), factor(f) {}
    bool Apply(float, Particle& p) override
    {
        if (factor) Channel(p) *= *factor;
        return true;
    }

    const float* factor;
};

class PtclTr_JitterCtrl : public PtclTr_FloatPrm {
public:
    PtclTr_JitterCtrl(int32_t channelIndex, JitterRef b) : PtclTr_FloatPrm(channelIndex), block(b) {}
    bool Apply(float dt, Particle& p) override;

    JitterRef block;
};

class PtclTr_JitterUpdater : public PtclTr_FloatPrm {
public:
    PtclTr_JitterUpdater(int32_t channelIndex, JitterRef b) : PtclTr_FloatPrm(channelIndex), block(b) {}
    bool Apply(float dt, Particle& p) override;

    JitterRef block;
};

class PtclTr_TimePrm : public PtclTr_FloatPrm {
public:
    PtclTr_TimePrm(int32_t channelIndex, const JitterGraphBlock* b) : PtclTr_FloatPrm(channelIndex), block(b) {}
    bool Apply(float dt, Particle& p) override;

    const JitterGraphBlock* block;
};

// Fade ramps by the life fraction, taken into [0, 1].
class PtclTr_AgeTransform : public PtclTr_FloatPrm {
public:
    PtclTr_AgeTransform(int32_t channelIndex, const AgeEnvelopeParams* b) : PtclTr_FloatPrm(channelIndex), block(b) {}
    bool Apply(float dt, Particle& p) override;

    const AgeEnvelopeParams* block;
};

// The colour vector takes the byte values 0..255 of the chosen colour.
class PtclTr_Color : public ZQI_PtclTransform {
public:
    PtclTr_Color(const ParticleColorParams* b, float phaseValue) : block(b), phase(phaseValue) {}
    // Too few colours for the mode (none, or one in the blend mode) leave the colour as it is.
    bool Apply(float dt, Particle& p) override;

    const ParticleColorParams* block;
    float phase;
};

class PtclTr_TexAtlasAnimation : public ZQI_PtclTransform {
public:
    // Counts below 1 are taken as 1.
    PtclTr_TexAtlasAnimation(int32_t atlasColumns, int32_t atlasRows, const float* framesPerSecond,
                             const int32_t* repeatMode);
    // At most one frame step per call; past the last frame it loops (repeat 1) or ends.
    bool Apply(float dt, Particle& p) override;

    int32_t columns;
    int32_t rows;
    const float* fps;
    const int32_t* repeat;
    float accumulator = 0.0f;
};
