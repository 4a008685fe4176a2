#pragma once
// The population of a builder-tree node: it holds the node's particles, advances them once a
// frame, drops the dead and decides when, where and how many are born. The base holds an
// origin shaper and the birth shape; the point base adds the plain particle list.
#include <cstdint>
#include <vector>

#include "framework/archive/item.h"
#include "framework/chrono/chrono.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/shared_params.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/populations/origin_shaper.h"
#include "particles/engine/populations/population_visitor.h"

class DS_IOF_Archive;

class ZQI_PtclSys_Physics : public ZQI_IOF_Item {
public:
    // Writes the base level only; every population writes its own levels first.
    bool Save(DS_IOF_Archive& ar) override;
    virtual void Clear() = 0;
    virtual void SetHook(void*) {}
    // Children for the given parents (null: no parents); already held by the population.
    virtual ParticleList SpawnFor(const ParticleList*) { return {}; }
    // One frame; the context is the root population's particle list. Returns the newborns.
    virtual ParticleList Update(const ParticleList* context, float dt) = 0;
    virtual ParticleList RestartAll() { return {}; }
    virtual bool Accept(ZQI_PtclSysPhysVisitor&, void*, void*) { return false; }
    // Makes the shaper's shape the population's shape and keeps the shaper; false, with both
    // kept, when the holder is empty or the shaper makes no shape.
    virtual bool ApplyOriginShaper(const DS_SafePtr<OriginShaper>& shaper);
    virtual void CollectTimeEnvelopes(std::vector<DS_SafePtr<ZQI_ChronoCtrl>>&, void*) {}

    ZQI_VGeom2D* Shape() const { return shape.value.Get(); }

    DS_SafePtr<OriginShaper> originShaper;
    ZQI_SmartGeom<ZQI_VGeom2D> shape;

protected:
    // "ZQI_PtclSys_Physics" version 3: the shaper's name, then whether a shape follows and
    // the shape's record.
    void SaveBaseLevel(DS_IOF_Archive& ar) const;
    // Any version: from 2 the shaper by name (none in the player), from 3 the shape.
    void ReadBaseLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSysPhys_Points : public ZQI_PtclSys_Physics {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // Marks every particle dead before letting it go, so children that die with their parent
    // see it at their next update.
    void Clear() override;
    // Updates every particle in order and erases the dead at once; no newborns.
    ParticleList Update(const ParticleList* context, float dt) override;
    // Restart and Apply(0) of every transform of every particle; nothing is erased.
    ParticleList RestartAll() override;
    virtual bool WantsDepthSort() { return false; }
    // Gives a particle made by this population its transforms, after Reset.
    virtual void InitChild(Particle&) {}

    ParticleList particles;

protected:
    // "ZQI_PtclSysPhys_Points" version 1, no fields, then the base level.
    void SavePointsLevel(DS_IOF_Archive& ar) const;
    // The point level's header (not checked), then the base level.
    void ReadPointsLevel(DS_IOF_Archive& ar);
};
