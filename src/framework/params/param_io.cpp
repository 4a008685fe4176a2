/*
 * Reads and writes the jitter pair and age envelope records through the per-type ReadParam and
 * WriteParam helpers.
 */
#include "framework/params/param_io.h"

void ReadJitterParam(DS_IOF_Archive& ar, UINTSclaleTo<float>& value, UINTSclaleTo<float>& jitter)
{
    for (UINTSclaleTo<float>* slider : {&value, &jitter}) {
        ReadParam(ar, *slider);
        slider->NotifyChanged(nullptr);
    }
}

void ReadAgeEnvelopeParams(DS_IOF_Archive& ar, AgeEnvelopeParams& env)
{
    ar.ReadInt();
    // Each slider goes through Set, so a changed value refreshes its undo snapshot and recomputes
    // its result.
    for (auto& slider : env.sliders) ReadParam(ar, slider);
}

void WriteAgeEnvelopeParams(DS_IOF_Archive& ar, const AgeEnvelopeParams& env)
{
    ar.WriteInt(env.version);
    for (const auto& slider : env.sliders) WriteParam(ar, slider);
}
