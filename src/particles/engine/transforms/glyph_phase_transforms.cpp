/*
 * Reads the hooked timing's current time line through GlyphPhaseClock and, each frame, flips a
 * glyph's out-of-view flag once the level crosses its threshold, then drives the appear or
 * disappear effect with the glyph's life fraction as progress. A timed threshold advances progress
 * by dt over the effect's duration; otherwise progress is copied from the level while the phase
 * matches.
 */
#include "particles/engine/transforms/glyph_phase_transforms.h"

#include <algorithm>

#include "player/timing/smart_timing.h"

GlyphPhaseClock GlyphPhaseClock::Of(const ZQI_SmartTiming* timing)
{
    const ZQI_Timing* line = timing ? timing->Current() : nullptr;
    // With no timing or no current line the glyph counts as fully on, so any appear threshold up
    // to 1 is met at once.
    if (!line) return {ZQI_Timing::kOn, 1.0f};
    return {line->GetState(), line->GetLevel()};
}

bool GlyphPhaseClock::OnOrFadingIn() const
{
    return state == ZQI_Timing::kFadingIn || state == ZQI_Timing::kOn;
}

bool GlyphPhaseClock::OffOrFadingOut() const
{
    return state == ZQI_Timing::kFadingOut || state == ZQI_Timing::kOff;
}

bool TxtAppear::Apply(float dt, Particle& p)
{
    const GlyphPhaseClock clock = GlyphPhaseClock::Of(hook);
    if (p.HasFlag(kParticleOutOfView) && clock.OnOrFadingIn() && threshold <= clock.level) p.flags &= ~kParticleOutOfView;
    if (p.HasFlag(kParticleOutOfView) || !effect) return true;
    float& progress = p.Life();
    if (threshold >= 0.0f) {
        const float d = effect->duration.result;
        // Example: a duration of 0.5 s and dt of 0.1 s add 0.2 per frame; a zero or negative
        // duration jumps straight to 1.
        progress = d > 0.0f ? std::min(1.0f, progress + dt / d) : 1.0f;
    } else if (clock.OnOrFadingIn()) {
        progress = clock.level;
    }
    effect->Apply(p, progress, ZQI_PtclSys_TxtTypeEffect::kAppearing);
    return true;
}

bool TxtDisappear::Apply(float dt, Particle& p)
{
    const GlyphPhaseClock clock = GlyphPhaseClock::Of(hook);
    if (!p.HasFlag(kParticleOutOfView) && clock.OffOrFadingOut() && threshold >= clock.level) p.flags |= kParticleOutOfView;
    if (!p.HasFlag(kParticleOutOfView) || !effect) return true;
    float& progress = p.Life();
    if (threshold <= 1.0f) {
        const float d = effect->duration.result;
        // The mirror of the appear step: progress runs down to 0, and a zero or negative duration
        // drops it to 0 at once.
        progress = d > 0.0f ? std::max(0.0f, progress - dt / d) : 0.0f;
    } else if (clock.OffOrFadingOut()) {
        progress = clock.level;
    }
    effect->Apply(p, progress, ZQI_PtclSys_TxtTypeEffect::kDisappearing);
    return true;
}
