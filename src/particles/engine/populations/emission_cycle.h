#pragma once
// The emission cycle of one parent of an emitting source: a delay, an emission phase over
// which a set number of particles is spread evenly, and a pause, repeated for as long as the
// parent lives. The channel keeps the running count of particles due; its owner turns the
// whole units into newborns.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "particles/engine/particle/particle.h"

class ZQI_PtclSysPhys_Source;

struct EmissionChannel {
    enum State : int32_t { kDelay = 0, kEmission = 1, kPause = 2 };

    DS_SafePtr<Particle> parent;
    float accumulated = 0.0f;
    ZQI_PtclSysPhys_Source* owner = nullptr;  // not owned
    float remaining = 0.0f;                   // seconds left in the current state
    int32_t state = kDelay;
};

// One cycle's timings as the channel walks them. Stored lengths that are not finite or not
// above 0 count as 0, and so does a rate that is not finite or not above 0.
struct EmissionCycleTiming {
    EmissionCycleTiming(float ratePerPhase, float delay, float duration, float pause);

    float LengthOf(int32_t state) const;
    float Cycle() const { return delay + duration + pause; }
    // Particles per second during the emission phase; 0 without an emission phase.
    float PerSecond() const { return duration > 0.0f ? rate / duration : 0.0f; }

    float rate;  // particles per emission phase
    float delay;
    float duration;
    float pause;
};

// A cycle shorter than this emits nothing: walked state by state it would never use up a
// step, as its lengths vanish against the step in float.
constexpr float kShortestEmissionCycle = 1e-6f;
// The running count never owes more than one call's newborns: what a step makes due beyond
// that could not be born in it anyway, and owing it would keep the count growing.
float MostParticlesOwed();

// Advances the channel by dt seconds, adding what the emission phase makes due. Whole cycles
// inside the step are counted at once, so the walk ends after a few state changes. False
// once the parent is gone or dead.
bool AdvanceEmissionChannel(EmissionChannel& channel, const EmissionCycleTiming& timing, float dt);

// Takes the whole units off the running count, leaving its fraction.
uint64_t TakeWholeUnits(EmissionChannel& channel);
