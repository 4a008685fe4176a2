/*
 * Walks one parent's cycle of delay, emission and pause through each time step, adding what the
 * emission phase makes due to a capped running count that TakeWholeUnits turns into whole
 * newborns. Timings are cleaned when built and a bad step, cycle or remaining time is dropped or
 * reset, so the walk works only with finite lengths.
 */
#include "particles/engine/populations/emission_cycle.h"

#include <algorithm>
#include <cmath>

#include "particles/engine/particle/spawn_budget.h"

namespace {
float NonNegative(float v)
{
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}

// After whole cycles are taken off, a step ends within about one cycle (delay, emission,
// pause, delay); the bound only stops a walk that float rounding keeps going.
constexpr int kMostStateChanges = 16;

void Owe(EmissionChannel& channel, double particles)
{
    // An emission phase too short for its rate makes the per-second rate infinite, and its
    // part of a step may be 0: nothing is owed then.
    if (!(particles > 0.0)) return;
    channel.accumulated = static_cast<float>(std::min(channel.accumulated + particles, static_cast<double>(MostParticlesOwed())));
}
}  // namespace

float MostParticlesOwed()
{
    return static_cast<float>(kMaxNewbornsPerCall);
}

EmissionCycleTiming::EmissionCycleTiming(float ratePerPhase, float delayTime, float durationTime, float pauseTime)
    : rate(NonNegative(ratePerPhase)), delay(NonNegative(delayTime)), duration(NonNegative(durationTime)),
      pause(NonNegative(pauseTime))
{
}

float EmissionCycleTiming::LengthOf(int32_t state) const
{
    switch (state) {
    case EmissionChannel::kDelay: return delay;
    case EmissionChannel::kEmission: return duration;
    default: return pause;
    }
}

bool AdvanceEmissionChannel(EmissionChannel& channel, const EmissionCycleTiming& timing, float dt)
{
    // A missing or dead parent ends the channel; a step that is not positive and finite, or a
    // cycle under the shortest length, leaves it unchanged.
    if (!channel.parent || channel.parent->HasFlag(kParticleDead)) return false;
    if (!(dt > 0.0f) || !std::isfinite(dt)) return true;
    const float cycle = timing.Cycle();
    if (!(cycle >= kShortestEmissionCycle)) return true;
    const float perSecond = timing.PerSecond();
    // Skipped whole cycles owe the full rate only when there is an emission phase.
    const float perPhase = timing.duration > 0.0f ? timing.rate : 0.0f;
    if (!(channel.remaining >= 0.0f) || !std::isfinite(channel.remaining)) channel.remaining = 0.0f;
    for (int changes = 0; changes < kMostStateChanges; ++changes) {
        if (dt <= channel.remaining) {
            if (channel.state == EmissionChannel::kEmission) Owe(channel, static_cast<double>(perSecond * dt));
            channel.remaining -= dt;
            return true;
        }
        if (channel.state == EmissionChannel::kEmission) Owe(channel, static_cast<double>(perSecond * channel.remaining));
        dt -= channel.remaining;
        channel.state = (channel.state + 1) % 3;
        channel.remaining = timing.LengthOf(channel.state);
        // Example: delay 1, duration 2, pause 1, rate 10 (cycle 4, 5 per second); in the pause
        // with 0.5 left and dt 9.5, the pause ends, two whole cycles owe 20 and 1 s is left for
        // the delay.
        if (channel.state == EmissionChannel::kDelay && dt >= cycle) {
            const double whole = std::floor(static_cast<double>(dt) / static_cast<double>(cycle));
            dt = static_cast<float>(std::fmod(static_cast<double>(dt), static_cast<double>(cycle)));
            Owe(channel, whole * static_cast<double>(perPhase));
        }
    }
    return true;
}

uint64_t TakeWholeUnits(EmissionChannel& channel)
{
    if (!(channel.accumulated >= 1.0f)) return 0;
    // Example: 3.7 gives 3 and leaves 0.7; a NaN count gives 0.
    const float whole = std::min(std::floor(channel.accumulated), MostParticlesOwed());
    channel.accumulated -= whole;
    return static_cast<uint64_t>(whole);
}
