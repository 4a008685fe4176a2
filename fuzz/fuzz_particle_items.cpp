// Node effects, motion laws, populations and birth geometries are read from project files by
// class name: any bytes must end in DS_Error or in an object that can be cloned, run on
// particles, spawn and update without a read past the end, an unchecked allocation or undefined arithmetic.
#include <cstddef>
#include <cstdint>

#include "framework/archive/archive_reader.h"
#include "framework/archive/ds_error.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/effects/effect_base.h"
#include "particles/engine/engine_readers.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/geometry/point_geometries.h"
#include "particles/engine/geometry/source_group.h"
#include "particles/engine/laws/motion_law.h"
#include "particles/engine/populations/lattice_population.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/population_base.h"
#include "particles/engine/transforms/transform.h"

namespace {

void Frames(Particle& p)
{
    for (float dt : {0.0f, 0.016f, 0.2f, 5.0f}) p.Update(dt);
}

void RunEffect(const ZQI_ParticlSystem_Effect& effect)
{
    // The effect is cloned into the list, so the transform runs on a copy; release moves the clone
    // from its unique_ptr into a DS_SafePtr.
    PtclTr_EffectsVector::EffectList list{DS_SafePtr<ZQI_ParticlSystem_Effect>(effect.Clone().release())};
    ZQI_VGeom2D_Rect shape;
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(10.0f, 20.0f, 0.0f)));
    parent->Velocity() = D3DXVECTOR3(3.0f, -4.0f, 0.0f);
    DS_SafePtr<Particle> child(new Particle(D3DXVECTOR3(1.0f, 2.0f, 0.0f)));
    // The parent sits at (10,20) moving at (3,-4), so the child's parent is neither at rest nor at
    // the origin.
    child->parent = parent;
    AttachTransform<PtclTr_EffectsVector>(*child, &list, &shape);
    // Transforms are restarted once before the frames step them.
    RestartTransforms(*child);
    Frames(*child);
    (void)effect.NeedsWrapAddressing();
}

void RunLaw(ZQI_PtclSys_MotionLaw& law)
{
    ZQI_VGeom2D_Rect shape;
    law.SetCentreObject(&shape);
    // InitParticle is tried once with the rectangle and once with null, each time on a fresh
    // particle and parent.
    for (ZQI_VGeom2D* given : {static_cast<ZQI_VGeom2D*>(&shape), static_cast<ZQI_VGeom2D*>(nullptr)}) {
        DS_SafePtr<Particle> parent(new Particle());
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(5.0f, 5.0f, 0.0f)));
        p->parent = parent;
        law.InitParticle(*p, given);
        Frames(*p);
    }
    // The rectangle is local, so the law is cleared of it before return and keeps no pointer past
    // this call.
    law.SetCentreObject(nullptr);
}

void RunPopulation(ZQI_PtclSysPhys_Points& population)
{
    // Grids larger than this only repeat the same steps; their caps are tested elsewhere.
    if (auto* spots = dynamic_cast<ZQI_PtclSysPhys_FixedSpots*>(&population)) {
        // The product is taken in 64 bits; with 32-bit fields, 65536 by 65536 would wrap to 0 and
        // pass the cap.
        if (static_cast<uint64_t>(spots->columns.value) * spots->rows.value > 4096) return;
        // A population read without a shape is given a default rectangle before spawning.
        if (!spots->Shape()) spots->shape.SetObject(new ZQI_VGeom2D_Rect());
    }
    if (auto* group = dynamic_cast<ZQI_PtclSysPhys_ConstPntGroup*>(&population)) {
        if (group->count.value > 4096) return;
    }
    if (auto* source = dynamic_cast<ZQI_PtclSysPhys_Source*>(&population)) {
        if (source->rate.value > 4096) return;
        if (!source->Shape()) source->shape.SetObject(new ZQI_VGeom2D_Rect());
    }
    if (auto* lattice = dynamic_cast<ZQI_PtclSysPhys_Lattice*>(&population)) {
        if (static_cast<uint64_t>(lattice->columns.value) * lattice->rows.value > 4096) return;
    }
    // Two parents are given, so spawning and updating run for more than one parent.
    ParticleList parents{DS_SafePtr<Particle>(new Particle()), DS_SafePtr<Particle>(new Particle())};
    population.SpawnFor(&parents);
    for (float dt : {0.0f, 0.1f, 5.0f}) population.Update(&parents, dt);
    // Clear empties the population before it is destroyed with the item.
    population.Clear();
}

void RunGeometry(ZQI_PtclSys_Geometry& geometry)
{
    // Larger grids only repeat the same steps; their caps are tested elsewhere.
    if (auto* group = dynamic_cast<ZQI_PSSource_Group*>(&geometry)) {
        // Rows times columns is capped in 64 bits, as for the populations above.
        if (static_cast<uint64_t>(group->rows.value) * group->columns.value > 4096) return;
    }
    if (auto* swarm = dynamic_cast<ZQI_PSGeometry_Swarm*>(&geometry)) {
        if (swarm->count.value > 4096) return;
    }
    // A step never emits more than one window's count.
    if (auto* emitter = dynamic_cast<ZQI_PSGeometry_Emitter*>(&geometry)) {
        if (emitter->countPerWindow.value > 4096) return;
    }
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(10.0f, 20.0f, 0.0f)));
    // The initial particles are made before any emission, all from one parent at (10,20).
    geometry.CreateInitial(parent);
    for (float dt : {0.0f, 0.1f, 5.0f}) {
        geometry.Emit(dt, parent);
        // Emission and updating alternate per step, the new particles moved with the same dt.
        UpdateParticleVector(geometry.particles, dt);
    }
    // Particles are cleared before the geometry is destroyed with the item.
    geometry.ClearParticles();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterParticleEngineReaders();
        return true;
    }();
    (void)registered;
    // The whole input is the archive, with no selector byte; the class name in the bytes picks the
    // object.
    ArchiveReader reader(data, size);
    try {
        // The four casts are tested in turn, so an item matching more than one base runs each
        // matching routine.
        std::unique_ptr<ZQI_IOF_Item> item = reader.Archive().ReadObjectByName<ZQI_IOF_Item>();
        if (auto* effect = dynamic_cast<ZQI_ParticlSystem_Effect*>(item.get())) RunEffect(*effect);
        if (auto* law = dynamic_cast<ZQI_PtclSys_MotionLaw*>(item.get())) RunLaw(*law);
        if (auto* population = dynamic_cast<ZQI_PtclSysPhys_Points*>(item.get())) RunPopulation(*population);
        if (auto* geometry = dynamic_cast<ZQI_PtclSys_Geometry*>(item.get())) RunGeometry(*geometry);
    } catch (const DS_Error&) {
    }
    return 0;
}
