/*
 * Holds a fade envelope of four percentage sliders, each scaled by 0.01, and applies it to a value
 * by a particle's life position; the archive helpers read and write the sliders in one fixed
 * order.
 */
#include "particles/classic/fade_envelope.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

FadeEnvelopeParams::FadeEnvelopeParams()
{
    for (UINTSclaleTo<float>* s : {&fadeInEnd, &fadeOutStart, &startLevel, &endLevel}) {
        s->scale = 0.01f;
        s->Recompute();
    }
    fadeOutStart.Set(100, nullptr);
}

FadeEnvelopeParams& FadeEnvelopeParams::operator=(const FadeEnvelopeParams& other)
{
    fadeInEnd.Set(other.fadeInEnd.value, nullptr);
    fadeOutStart.Set(other.fadeOutStart.value, nullptr);
    startLevel.Set(other.startLevel.value, nullptr);
    endLevel.Set(other.endLevel.value, nullptr);
    return *this;
}

float FadeEnvelopeParams::Apply(float base, float x) const
{
    const float in = fadeInEnd.result, out = fadeOutStart.result;
    const float s = startLevel.result, e = endLevel.result;
    // Fade in, linear from the start level at x 0 up to 1 at the fade-in end: with in 0.2, s 0 and
    // x 0.1 the result is base x 0.5.
    if (in > x) return base * (x / in * (1.0f - s) + s);
    if (x > out) {
        // Fade out, linear from 1 at the fade-out start down to the end level at x 1: with out
        // 0.8, e 0 and x 0.9 the result is base x 0.5.
        const float faded = base * ((1.0f - x) / (1.0f - out) * (1.0f - e) + e);
        if (1.0f - out == 0.0f || !std::isfinite(faded)) return base * e;
        return faded;
    }
    return base;
}

void ReadFadeEnvelope(DS_IOF_Archive& ar, FadeEnvelopeParams& envelope)
{
    for (UINTSclaleTo<float>* s : {&envelope.fadeInEnd, &envelope.fadeOutStart, &envelope.startLevel, &envelope.endLevel})
        ReadParam(ar, *s);
}

void WriteFadeEnvelope(DS_IOF_Archive& ar, const FadeEnvelopeParams& envelope)
{
    for (const UINTSclaleTo<float>* s :
         {&envelope.fadeInEnd, &envelope.fadeOutStart, &envelope.startLevel, &envelope.endLevel})
        WriteParam(ar, *s);
}
