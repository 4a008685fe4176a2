#include "particles/engine/geometry/timed_emitter.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/transform.h"

bool ZQI_PSGeometry_Emitter::Save(DS_IOF_Archive& ar)
{
    SaveEmitterLevel(ar);
    return true;
}

void ZQI_PSGeometry_Emitter::SaveEmitterLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PSGeometry_Emitter", 2);
    WriteParam(ar, lifetime);
    WriteParam(ar, countPerWindow);
    WriteParam(ar, emitTime);
    WriteParam(ar, pauseTime);
    WriteParam(ar, delay);
    ar.WriteUInt(startSpeed.value);
    ar.WriteUInt(startSpeed.jitter.value);
    WriteParam(ar, relative);
    if (figure.value) figure.value->Save(ar);
    SaveGeometryLevel(ar);
}

void ZQI_PSGeometry_Emitter::ReadEmitterBody(DS_IOF_Archive& ar, uint32_t version)
{
    ReadParamDirect(ar, lifetime);
    ReadParamDirect(ar, countPerWindow);
    ReadParamDirect(ar, emitTime);
    ReadParamDirect(ar, pauseTime);
    ReadParamDirect(ar, delay);
    ReadJitterParam(ar, startSpeed);
    ReadParamDirect(ar, relative);
    if (version > 1) {
        std::unique_ptr<ZQI_VFigure> read = ar.ReadObjectByName<ZQI_VFigure>();
        figure.SetFigure(DS_SafePtr<ZQI_VFigure>(read.release()));
    }
    ReadGeometryLevel(ar);
}

int ZQI_PSGeometry_Emitter::DueCount(float dt, float age) const
{
    const float t = age - delay.value;
    if (!(t >= 0.0f)) return 0;
    const float interval = emitTime.value / static_cast<float>(countPerWindow.value);
    const double phase = std::fmod(static_cast<double>(t), static_cast<double>(emitTime.value + pauseTime.value));
    const double end = phase + static_cast<double>(dt);
    const double window = emitTime.value;
    // The quotients in float, so that a window's end falls on a whole multiple of its interval
    // (1.0f / 0.2f is 5, in double it is 4.99...); the difference in double, since stored
    // timings can make either quotient far larger than an int.
    const auto ticks = [interval](double x) { return static_cast<double>(std::trunc(static_cast<float>(x) / interval)); };
    double due = 0.0;
    if (window > end)
        due = ticks(end) - ticks(phase);
    else if (window > phase)
        due = ticks(window) - ticks(phase);
    if (!(due > 0.0)) return 0;
    return static_cast<int>(std::min(due, static_cast<double>(kMaxNewbornsPerCall)));
}

ParticleList ZQI_PSGeometry_Emitter::CreateEmitted(float dt, const DS_SafePtr<Particle>& parent)
{
    return NewbornsOfStep(dt, parent, {kParticleRelative, true, true});
}

ParticleList ZQI_PSGeometry_Emitter::NewbornsOfStep(float dt, const DS_SafePtr<Particle>& parent, const NewbornKind& kind)
{
    const uint64_t n = SpawnAllowance(static_cast<uint64_t>(DueCount(dt, parent->channels[kChannelAge])));
    ParticleList made;
    made.reserve(static_cast<std::size_t>(n));
    for (uint64_t k = 0; k < n; ++k) {
        DS_SafePtr<Particle> p(new Particle());
        p->parent = parent;
        p->Reset();
        // Room for what the shapes give a newborn: lifetime, the seven defaults and up to four
        // of their own, so the list grows once instead of five times.
        p->transforms.reserve(12);
        if (relative.value != 0) p->flags |= kind.relativeFlags;
        if (kind.limitedLife) AttachTransform<PtclTr_MaxAge>(*p, lifetime.value);
        if (kind.placed) p->Position() = relative.value != 0 ? position.value : parent->GetWorldPosition() + position.value;
        InitParticle(*p);
        made.push_back(p);
    }
    return made;
}
