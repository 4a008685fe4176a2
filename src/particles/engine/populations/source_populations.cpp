/*
 * Implements life-limited populations and emitting sources as nested levels. A figure source's
 * record holds its law and then the source level; the source level holds the rate and cycle and
 * then the life-limit level; the life-limit level holds the lifetime and then the points level.
 * SpawnFor opens one channel per parent. Update advances every channel with one timing taken per
 * frame, turns each channel's whole units into newborns while the shared allowance lasts, and
 * appends them to the particles. InitChild gives each newborn a maximum age, and the figure source
 * also hands it to its law.
 */
#include "particles/engine/populations/source_populations.h"

#include <cmath>
#include <limits>

#include "framework/archive/archive.h"
#include "framework/chrono/chrono_wrap_io.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/particle/visit_and_compact.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"

// ---- limited life ----

ZQI_PtclSysPhys_LifeLimit::ZQI_PtclSysPhys_LifeLimit()
{
    SetUpSlider(lifetime.pair.value, 0.1f, 0.0f, 10);
}

float ZQI_PtclSysPhys_LifeLimit::Lifetime() const
{
    // The graph is read only at 0, so every child born at a given setting gets the same value; for
    // example jitter 1, value 1 and graph 0.5 give 0.5 s.
    return lifetime.pair.jitter.result * lifetime.pair.value.result * lifetime.graph.Evaluate(0.0f);
}

bool ZQI_PtclSysPhys_LifeLimit::Save(DS_IOF_Archive& ar)
{
    SaveLifeLimitLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_LifeLimit::SaveLifeLimitLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_LifeLimit", 1);
    WriteJitterGraphBlock(ar, lifetime);
    SavePointsLevel(ar);
}

void ZQI_PtclSysPhys_LifeLimit::ReadLifeLimitLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    ReadJitterGraphBlock(ar, lifetime);
    ReadPointsLevel(ar);
}

void ZQI_PtclSysPhys_LifeLimit::InitChild(Particle& particle)
{
    // The age limit is fixed at birth, so a later lifetime change does not affect living children.
    AttachTransform<PtclTr_MaxAge>(particle, Lifetime());
}

// ---- source ----

ZQI_PtclSysPhys_Source::ZQI_PtclSysPhys_Source()
{
    rate.Assign(10u);
}

bool ZQI_PtclSysPhys_Source::Save(DS_IOF_Archive& ar)
{
    SaveSourceLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_Source::SaveSourceLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Source", 4);
    WriteChronoWrap(ar, rate);
    // Cycle-block version, read back and discarded by version 4 and later.
    ar.WriteInt(2);
    WriteParam(ar, cycle.mode);
    WriteParam(ar, cycle.duration);
    WriteParam(ar, cycle.pause);
    WriteParam(ar, cycle.delay);
    SaveLifeLimitLevel(ar);
}

void ZQI_PtclSysPhys_Source::ReadSourceLevel(DS_IOF_Archive& ar)
{
    const uint32_t version = ar.ReadClassHeader();
    if (version >= 4) {
        (void)ar.ReadInt();
        ReadParamDirect(ar, static_cast<MediaParamTB<unsigned>&>(rate));
        rate.InstallEnvelope(DS_SafePtr<ZQI_ChronoCtrl>(ar.ReadObjectByName<ZQI_ChronoCtrl>().release()));
    } else {
        // Older records kept the rate as the value of a lifetime-like block.
        JitterGraphBlock old;
        ReadJitterGraphBlock(ar, old);
        // Only the value survives; the old jitter and graph are dropped.
        rate.Set(old.pair.value.value, nullptr);
    }
    // Version 3 and later hold mode, duration, pause and delay; version 2 holds duration, pause
    // and mode; version 1 holds only the duration. Older records keep the default delay.
    if (version >= 3) {
        (void)ar.ReadInt();
        ReadParamDirect(ar, cycle.mode);
        ReadParamDirect(ar, cycle.duration);
        ReadParamDirect(ar, cycle.pause);
        ReadParamDirect(ar, cycle.delay);
    } else {
        ReadParamDirect(ar, cycle.duration);
        if (version == 2) {
            ReadParamDirect(ar, cycle.pause);
            ReadParamDirect(ar, cycle.mode);
        }
    }
    ReadLifeLimitLevel(ar);
}

EmissionCycleTiming ZQI_PtclSysPhys_Source::Timing() const
{
    // Uses the rate's current value, so an envelope on the rate reaches every channel from the
    // next Timing call.
    return EmissionCycleTiming(rate.Current(), cycle.delay.value, cycle.duration.value, cycle.pause.value);
}

void ZQI_PtclSysPhys_Source::Clear()
{
    // Channels go too, so a cleared source does not keep emitting for its old parents.
    ZQI_PtclSysPhys_Points::Clear();
    channels.clear();
}

ParticleList ZQI_PtclSysPhys_Source::SpawnFor(const ParticleList* parents)
{
    // No parent list, no channels.
    if (!parents) return {};
    const EmissionCycleTiming timing = Timing();
    for (const DS_SafePtr<Particle>& parent : *parents) {
        DS_SafePtr<EmissionChannel> channel(new EmissionChannel());
        channel->parent = parent;
        channel->owner = this;
        // Every channel starts with the full delay; for example, with delay 0.5 the first emission
        // comes after half a second.
        channel->remaining = timing.delay;
        channel->state = EmissionChannel::kDelay;
        channels.push_back(channel);
    }
    return {};
}

ParticleList ZQI_PtclSysPhys_Source::Update(const ParticleList* context, float dt)
{
    // Own particles are stepped before this frame's newborns are added, so a newborn is not
    // stepped in its birth frame.
    ZQI_PtclSysPhys_Points::Update(context, dt);
    const EmissionCycleTiming timing = Timing();
    ParticleList newborns;
    // One allowance for all channels this frame, so channels earlier in the list can use it up.
    uint64_t allowance = SpawnAllowance(std::numeric_limits<uint64_t>::max());
    VisitAndCompact(channels, [&](std::size_t i) {
        EmissionChannel& channel = *channels[i];
        // A false result removes the channel during compaction.
        if (!AdvanceEmissionChannel(channel, timing, dt)) return false;
        EmitFromChannel(channel, newborns, allowance);
        return true;
    });
    // Newborns are kept as this population's particles and also returned.
    particles.insert(particles.end(), newborns.begin(), newborns.end());
    return newborns;
}

void ZQI_PtclSysPhys_Source::EmitFromChannel(EmissionChannel& channel, ParticleList& newborns, uint64_t& allowance)
{
    // Going by the header, a running count of 3.7 yields 3 now and carries 0.7.
    const uint64_t due = TakeWholeUnits(channel);
    // Units the budget of live particles cannot take now are not owed later: a burst when
    // room frees up would be worse than the loss.
    for (uint64_t k = 0; k < due && allowance > 0; ++k, --allowance) {
        newborns.push_back(NewChildOf(channel.parent));
        InitChild(*newborns.back());
    }
}

void ZQI_PtclSysPhys_Source::CollectTimeEnvelopes(std::vector<DS_SafePtr<ZQI_ChronoCtrl>>& list, void*)
{
    // A null envelope is still listed, and only a present one is named.
    const DS_SafePtr<ZQI_ChronoCtrl>& envelope = rate.chrono.value;
    list.push_back(envelope);
    if (envelope) envelope->name = u"Emission";
}

// ---- figure source ----

bool ZQI_PtclSysPhys_SourceFig::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_SourceFig", 2);
    // Without a law, a default one is written, so every record holds a law.
    if (law) law->Save(ar);
    else ZQI_PtclSys_MotionLaw().Save(ar);
    SaveSourceLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_SourceFig::Read(DS_IOF_Archive& ar, uint32_t version)
{
    // A version-1 record holds the shape object before the law.
    if (version < 2) shape.SetObject(ar.ReadObjectByName<ZQI_VGeom2D>().release());
    law = DS_SafePtr<ZQI_PtclSys_MotionLaw>(ar.ReadItemAs<ZQI_PtclSys_MotionLaw>().release());
    ReadSourceLevel(ar);
    // The centre is set only after the whole record is read, once the shape is available.
    if (law) law->SetCentreObject(Shape());
    return true;
}

bool ZQI_PtclSysPhys_SourceFig::ApplyOriginShaper(const DS_SafePtr<OriginShaper>& shaper)
{
    const bool applied = ZQI_PtclSysPhys_Source::ApplyOriginShaper(shaper);
    // Re-centred only when the shaper was applied.
    if (applied && law) law->SetCentreObject(Shape());
    return applied;
}

void ZQI_PtclSysPhys_SourceFig::InitChild(Particle& particle)
{
    AttachTransform<PtclTr_MaxAge>(particle, Lifetime());
    if (law) law->InitParticle(particle, Shape());
}
