/*
 * Reads and writes the base record of a population, which is the origin shaper's name and an
 * optional shape, and applies shapers. The point base also holds the particle list, advances it,
 * clears it and restarts it.
 */
#include "particles/engine/populations/population_base.h"

#include "framework/archive/archive.h"
#include "particles/engine/transforms/transform.h"

bool ZQI_PtclSys_Physics::Save(DS_IOF_Archive& ar)
{
    SaveBaseLevel(ar);
    return true;
}

bool ZQI_PtclSys_Physics::ApplyOriginShaper(const DS_SafePtr<OriginShaper>& shaper)
{
    if (!shaper) return false;
    // The shaper sees the current shape, and nothing changes until it returns a new one.
    std::unique_ptr<ZQI_VGeom2D> made = shaper->MakeShape(Shape());
    if (!made) return false;
    originShaper = shaper;
    shape.SetObject(made.release());
    return true;
}

void ZQI_PtclSys_Physics::SaveBaseLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSys_Physics", 3);
    // An empty name is written when no shaper is held.
    ar.WriteWString(originShaper ? originShaper->Name() : zqi_string());
    ZQI_VGeom2D* held = Shape();
    // A flag comes first, so the read side knows whether a shape record follows.
    ar.WriteInt(held ? 1 : 0);
    if (held) held->Save(ar);
}

void ZQI_PtclSys_Physics::ReadBaseLevel(DS_IOF_Archive& ar)
{
    const int32_t version = static_cast<int32_t>(ar.ReadClassHeader());
    if (version > 1) {
        const zqi_string name = ar.ReadWString();
        // The created shaper may be null; it replaces whatever shaper was held.
        originShaper = DS_SafePtr<OriginShaper>(CreateOriginShaperByName(name).release());
    }
    // Files older than version 3 leave the current shape in place.
    if (version > 2 && ar.ReadInt() != 0) shape.SetObject(ar.ReadObjectByName<ZQI_VGeom2D>().release());
}

bool ZQI_PtclSysPhys_Points::Save(DS_IOF_Archive& ar)
{
    SavePointsLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_Points::Clear()
{
    for (DS_SafePtr<Particle>& p : particles)
        if (p) p->flags |= kParticleDead;
    particles.clear();
}

ParticleList ZQI_PtclSysPhys_Points::Update(const ParticleList*, float dt)
{
    UpdateParticleVector(particles, dt);
    return {};
}

ParticleList ZQI_PtclSysPhys_Points::RestartAll()
{
    for (DS_SafePtr<Particle>& p : particles)
        if (p) RestartTransforms(*p);
    return {};
}

void ZQI_PtclSysPhys_Points::SavePointsLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Points", 1);
    SaveBaseLevel(ar);
}

void ZQI_PtclSysPhys_Points::ReadPointsLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    ReadBaseLevel(ar);
}
