#pragma once
// The two phase transforms of a text glyph. They follow the text's time line: as its level
// rises while fading in, each glyph whose threshold the level has reached comes into view and
// runs the appear effect over the effect's duration (or with the level itself when all glyphs
// follow it together); as the level falls while fading out, glyphs go the same way. The
// glyph's progress is its life fraction.
#include "framework/params/ds_safe_ptr.h"
#include "particles/engine/effects/text_type_effects.h"
#include "particles/engine/transforms/transform.h"

class ZQI_SmartTiming;

// The state and level of the hooked timing's current time line; on at level 1 without one.
struct GlyphPhaseClock {
    static GlyphPhaseClock Of(const ZQI_SmartTiming* timing);

    bool OnOrFadingIn() const;
    bool OffOrFadingOut() const;

    int state;
    float level;
};

class TxtAppear : public ZQI_PtclTransform {
public:
    TxtAppear(const ZQI_SmartTiming* timing, DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> appear, float thresholdValue)
        : hook(timing), effect(std::move(appear)), threshold(thresholdValue) {}
    // Without an effect the glyph is only shown: its progress and look are left alone.
    bool Apply(float dt, Particle& p) override;

    const ZQI_SmartTiming* hook;
    DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> effect;
    float threshold;  // the level at which the glyph comes in; below 0: follows the level
};

class TxtDisappear : public ZQI_PtclTransform {
public:
    TxtDisappear(const ZQI_SmartTiming* timing, DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> disappear, float thresholdValue)
        : hook(timing), effect(std::move(disappear)), threshold(thresholdValue) {}
    // Without an effect the glyph is only hidden.
    bool Apply(float dt, Particle& p) override;

    const ZQI_SmartTiming* hook;
    DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> effect;
    float threshold;  // the level at which the glyph starts to go; above 1: follows the level
};
