#include "framework/params/scaled_params.h"

#include <algorithm>

void MediaSpeedParam::Advance(float now)
{
    float l = last < now ? last : now;
    float d = now - l;
    last = l + d;
    step = result * (d > 0.2f ? 0.2f : d);
    total = total + step;
}

void ZQI_JitterParam::ZQI_JitterParamDegrees(ZQI_JitterParam& p)
{
    for (UINTSclaleTo<float>* s : {static_cast<UINTSclaleTo<float>*>(&p), static_cast<UINTSclaleTo<float>*>(&p.jitter)}) {
        s->scale = 0.017453292f;
        s->offset = 0.0f;
        s->Recompute();
    }
}

ColorTranslucency::ColorTranslucency()
{
    translucency.scale = -2.55f;
    translucency.offset = 255.0f;
    translucency.Recompute();
}

AgeEnvelopeParams::AgeEnvelopeParams()
{
    for (int i = 0; i < 6; ++i) sliders[i].scale = 0.01f;
    sliders[2].Set(100, nullptr);
    sliders[3] = sliders[2];
    sliders[6].Set(1, nullptr);
    for (auto& s : sliders) s.Recompute();
}

float AgeEnvelopeParams::AgeFactor(float a) const
{
    // Ages outside the life (an endless particle a frame past its wrap, a parent's age read as
    // it is) take the nearer end: beyond it the ramps would divide by zero at their default
    // ends or run below the level at death.
    a = std::clamp(a, 0.0f, 1.0f);
    float p1 = sliders[1].result, p2 = sliders[2].result;
    float p4 = sliders[4].result, p5 = sliders[5].result, m = sliders[6].result;
    if (a < p1) return m * (a / p1 * (1.0f - p4) + p4);
    if (a > p2) return m * ((1.0f - a) / (1.0f - p2) * (1.0f - p5) + p5);
    return m;
}
