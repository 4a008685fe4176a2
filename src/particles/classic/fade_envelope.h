#pragma once
// An envelope over a particle's life: a fade in from a start level up to the fade-in end, a
// fade out from the fade-out start down to an end level; positions are fractions of the life.
#include "framework/params/scaled_params.h"

class DS_IOF_Archive;

class FadeEnvelopeParams {
public:
    // Fade-in end 0, fade-out start 100 (%), levels 0; every slider x 0.01.
    FadeEnvelopeParams();
    FadeEnvelopeParams(const FadeEnvelopeParams&) = default;
    // The four values, each announced when it changes.
    FadeEnvelopeParams& operator=(const FadeEnvelopeParams& other);

    // base at life position x: faded in while x is before the fade-in end, faded out once x
    // passes the fade-out start. Where the fade out has no length (start 100 %) or gives no
    // number, a position past it gets base x end level.
    float Apply(float base, float x) const;

    UINTSclaleTo<float> fadeInEnd;
    UINTSclaleTo<float> fadeOutStart;
    UINTSclaleTo<float> startLevel;
    UINTSclaleTo<float> endLevel;
};

// Four sliders in order, each announced when it changes.
void ReadFadeEnvelope(DS_IOF_Archive& ar, FadeEnvelopeParams& envelope);
void WriteFadeEnvelope(DS_IOF_Archive& ar, const FadeEnvelopeParams& envelope);
