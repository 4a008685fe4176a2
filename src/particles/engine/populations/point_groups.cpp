/*
 * Builds the point-group populations. NewChildOf makes each child for its parent, and SpawnFor
 * loops over parents within the spawn allowance, calling InitChild on each child. InitChild marks
 * the child to die with its parent, places it on a random shape point, or gives it an endless
 * life. Saving goes from the outer level inward, each level writing its header and fields and then
 * calling the level below: group or endless, then points, then base. The outermost Read is entered
 * with its header already read, while each inner level reads its own header.
 */
#include "particles/engine/populations/point_groups.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "platform/win32/crt_rand.h"

DS_SafePtr<Particle> NewChildOf(const DS_SafePtr<Particle>& parent)
{
    DS_SafePtr<Particle> child(new Particle());
    child->parent = parent;
    child->Reset();
    return child;
}

// ---- constant point group ----

bool ZQI_PtclSysPhys_ConstPntGroup::Save(DS_IOF_Archive& ar)
{
    // The group level already carries the points and base levels inside it.
    SaveGroupLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_ConstPntGroup::SaveGroupLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_ConstPntGroup", 1);
    WriteParam(ar, count);
    SavePointsLevel(ar);
}

bool ZQI_PtclSysPhys_ConstPntGroup::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, count);
    ReadPointsLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_ConstPntGroup::ReadGroupLevel(DS_IOF_Archive& ar)
{
    // Qualified, so this level's own fields are read even when a subclass defines its own Read.
    return ZQI_PtclSysPhys_ConstPntGroup::Read(ar, ar.ReadClassHeader());
}

ParticleList ZQI_PtclSysPhys_ConstPntGroup::SpawnFor(const ParticleList* parents)
{
    if (!parents) return {};
    // Same cap pattern as elsewhere: count per parent times the parent count, limited by
    // SpawnAllowance. With count 0, nothing is made.
    uint64_t left = SpawnAllowance(count.value, parents->size());
    ParticleList newborns;
    newborns.reserve(static_cast<std::size_t>(left));
    for (const auto& parent : *parents) {
        for (unsigned i = 0; i < count.value && left > 0; ++i, --left) {
            newborns.push_back(NewChildOf(parent));
            InitChild(*newborns.back());
        }
        if (left == 0) break;
    }
    particles.insert(particles.end(), newborns.begin(), newborns.end());
    return newborns;
}

void ZQI_PtclSysPhys_ConstPntGroup::InitChild(Particle& particle)
{
    // The child gets no placement here, so it stays where Reset left it.
    particle.flags |= kParticleDiesWithParent;
}

// ---- point nest ----

ZQI_PtclSysPhys_PntNest::ZQI_PtclSysPhys_PntNest()
{
    // If no shaper of this name can be made, ApplyOriginShaper gets an empty holder and leaves
    // both the shape and the shaper unchanged.
    ApplyOriginShaper(DS_SafePtr<OriginShaper>(CreateOriginShaperByName(u"DS_PtclSys_Origin_UI_Rect").release()));
}

bool ZQI_PtclSysPhys_PntNest::Save(DS_IOF_Archive& ar)
{
    SaveNestLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_PntNest::SaveNestLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_PntNest", 2);
    SaveGroupLevel(ar);
}

bool ZQI_PtclSysPhys_PntNest::ReadNestLevel(DS_IOF_Archive& ar)
{
    // In version 1, the shape record sits between this header and the group level.
    if (ar.ReadClassHeader() < 2) shape.SetObject(ar.ReadObjectByName<ZQI_VGeom2D>().release());
    return ReadGroupLevel(ar);
}

void ZQI_PtclSysPhys_PntNest::InitChild(Particle& particle)
{
    ZQI_VGeom2D* s = Shape();
    // Without a shape, the child's position is not touched.
    if (!s) return;
    ShapeUV uv(0.0f, 0.0f);
    // The drawn (u, v) is kept in the particle so later code knows where on the shape it started.
    s->RandomPoint(&particle.Position(), &uv);
    particle.vectors[kVectorShapeUV].x = uv.x;
    particle.vectors[kVectorShapeUV].y = uv.y;
}

// ---- endless life ----

ZQI_PtclSysPhys_LifeEndless::ZQI_PtclSysPhys_LifeEndless()
{
    SetUpSlider(lifetime.pair.value, 0.1f, 0.0f, 10);
}

float ZQI_PtclSysPhys_LifeEndless::CycleLength() const
{
    // The product of three results. For example, a jitter result of 1, a value result of 1 and a
    // graph value of 1 at time 0 give a 1 s cycle.
    return lifetime.pair.jitter.result * lifetime.pair.value.result * lifetime.graph.Evaluate(0.0f);
}

bool ZQI_PtclSysPhys_LifeEndless::Save(DS_IOF_Archive& ar)
{
    SaveEndlessLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_LifeEndless::SaveEndlessLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_LifeEndless", 1);
    // There is no group level: LifeEndless derives from Points directly.
    WriteJitterGraphBlock(ar, lifetime);
    SavePointsLevel(ar);
}

bool ZQI_PtclSysPhys_LifeEndless::ReadEndlessLevel(DS_IOF_Archive& ar)
{
    (void)ar.ReadClassHeader();
    ReadJitterGraphBlock(ar, lifetime);
    ReadPointsLevel(ar);
    return true;
}

void ZQI_PtclSysPhys_LifeEndless::InitChild(Particle& particle)
{
    particle.flags |= kParticleDiesWithParent;
    // The cycle length is computed once at birth, so later changes to lifetime affect only new
    // children.
    AttachTransform<PtclTr_PhoenixLife>(particle, CycleLength());
}

// ---- fixed spots ----

bool ZQI_PtclSysPhys_FixedSpots::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_FixedSpots", 2);
    WriteParam(ar, columns);
    WriteParam(ar, rows);
    WriteParam(ar, mode);
    WriteLoopMotionParams(ar, loop);
    SaveEndlessLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_FixedSpots::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadParamDirect(ar, columns);
    ReadParamDirect(ar, rows);
    // Version 1 files leave mode and loop as they were before the read.
    if (version > 1) {
        ReadParamDirect(ar, mode);
        ReadLoopMotionParams(ar, loop);
    }
    return ReadEndlessLevel(ar);
}

ParticleList ZQI_PtclSysPhys_FixedSpots::SpawnFor(const ParticleList* parents)
{
    ZQI_VGeom2D* s = Shape();
    // Grid spots are placed by (u, v), so a shape without UV mapping yields no children.
    if (!parents || !s || !s->HasUVMapping()) return {};
    const unsigned nRows = rows.value, nColumns = columns.value;
    uint64_t left = SpawnAllowance(SaturatingProduct(nRows, nColumns), parents->size());
    ParticleList newborns;
    newborns.reserve(static_cast<std::size_t>(left));
    for (const auto& parent : *parents) {
        for (unsigned r = 0; r < nRows && left > 0; ++r) {
            for (unsigned c = 0; c < nColumns && left > 0; ++c, --left) {
                newborns.push_back(NewChildOf(parent));
                Particle& spot = *newborns.back();
                InitChild(spot);
                // The centre of the cell: with three rows, u is 1/6, 1/2 and 5/6; u comes from the
                // row and v from the column.
                ShapeUV uv(static_cast<float>(2 * r + 1) / (2.0f * static_cast<float>(nRows)),
                           static_cast<float>(2 * c + 1) / (2.0f * static_cast<float>(nColumns)));
                spot.vectors[kVectorShapeUV].x = uv.x;
                spot.vectors[kVectorShapeUV].y = uv.y;
                // PointAt gets a copy, so uv stays as computed for the loop transform below.
                ShapeUV at = uv;
                s->PointAt(at, &spot.Position(), nullptr);
                // The loop transform receives the shape, the spot's (u, v), a pointer to this
                // population's loop block and a random start from crt::rand().
                if (mode.value == kLoop)
                    AttachTransform<PtclTr_Loop>(spot, s, uv.x, uv.y, &loop, static_cast<float>(crt::rand()) / 32767.0f);
            }
        }
        // Once the cap is used up, the remaining parents get no spots.
        if (left == 0) break;
    }
    particles.insert(particles.end(), newborns.begin(), newborns.end());
    return newborns;
}
