#pragma once
// The builder tree's nodes. Each node gives the particles it makes its effects; emitters own a
// population whose particles are born for the parent node's particles. Spawning and advancing
// visit children first to last; building and drawing items visit them last to first, and both
// of those walks must take draw items in the same order, since they share one running index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_controls.h"
#include "framework/params/shared_params.h"
#include "framework/zqi_string.h"
#include "particles/engine/effects/effect_base.h"
#include "particles/engine/particle/particle.h"
#include "particles/engine/populations/population_base.h"
#include "particles/engine/populations/root_population.h"
#include "platform/d3dx9/math/d3dx9_math.h"

class DS_ABRender;
class DS_IOF_Archive;
class ZQI_PtclSys_Constructor;
class ZQI_PtclSys_Obj;
class ZQI_VGeom2D;

class ZQI_PtclSys_Node : public ZQI_IOF_Item {
public:
    ZQI_PtclSys_Node();
    ZQI_PtclSys_Node(const ZQI_PtclSys_Node&) = delete;
    ZQI_PtclSys_Node& operator=(const ZQI_PtclSys_Node&) = delete;
    ~ZQI_PtclSys_Node() override;

    // "ZQI_PtclSys_Node" version 2 and the body.
    bool Save(DS_IOF_Archive& ar) override;

    // The parent's transform first, then the node's own placement.
    virtual void MultiplyWorldMatrix(D3DXMATRIX& m);
    virtual void WorldToLocal(D3DXVECTOR3& point);
    virtual void LoadResources(ZQI_PtclSys_Constructor& description);
    // Empties the populations of the subtree.
    virtual void Reset();
    // First particles for the given parents (null: none), seeding the whole subtree.
    virtual void Spawn(const ParticleList* parents);
    // One frame: returns the draw items the subtree needs.
    virtual int Advance(float dt, const ParticleList* rootParticles);
    virtual void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex);
    virtual void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft);
    // Layer switches the subtree makes while it draws.
    virtual int BackgroundPassCount();
    // Once a node sorts by depth, its whole subtree does.
    virtual bool WantsDepthSort();
    // Re-seeds this subtree whenever the source shape changes; the hooks go with the node.
    virtual bool WatchForRestart(ZQI_VGeom2D* source);
    virtual ZQI_VGeom2D* GetEmissionShape() { return nullptr; }
    virtual ParticleList* GetParticles() { return nullptr; }
    // The node's set-up of a particle its population has just made.
    virtual void InitNewborn(Particle&) {}

    // Reset, then Spawn from the parent's particles.
    void Restart();
    // The body of the given version: name, children, then from version 2 the attachment's
    // name (dropped) and the effects. Children and effects of another family fail the load.
    // Effects past kMaxNodeEffects are read and dropped.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // Every newborn of a node gets an instance of each of its effects, so the count multiplies
    // the work of every birth; an editor's node has a handful.
    static constexpr std::size_t kMaxNodeEffects = 64;

    zqi_string name;
    ZQI_SmartVectorPtr<ZQI_ParticlSystem_Effect> effects;
    ZQI_SmartVectorPtr<ZQI_PtclSys_Node> children;
    OwnedControlList controls;
    ZQI_PtclSys_Node* parent = nullptr;

protected:
    // Once a node's particles have stepped (and its newborns are set up), their world matrices
    // stand for the rest of the tree's step and its drawing.
    static void SealWorldMatrices(ParticleList& particles);
    void SaveNodeLevel(DS_IOF_Archive& ar);
    // The node level's header, then the body.
    void ReadNodeLevel(DS_IOF_Archive& ar);
};

// The top of every tree: one particle that stands for the whole object, placed at its base
// position plus the object's offset.
class ZQI_PtclSysNode_Root : public ZQI_PtclSys_Node {
public:
    ZQI_PtclSysNode_Root() : ZQI_PtclSysNode_Root(D3DXVECTOR3(0.0f, 0.0f, 0.0f)) {}
    explicit ZQI_PtclSysNode_Root(const D3DXVECTOR3& position);

    bool Save(DS_IOF_Archive& ar) override;
    // The root population (another class fails the load), then the node level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    void MultiplyWorldMatrix(D3DXMATRIX& m) override;
    void WorldToLocal(D3DXVECTOR3& point) override;
    // The argument is not used: the children spawn for the root particle.
    void Spawn(const ParticleList* parents) override;
    int Advance(float dt, const ParticleList* rootParticles) override;
    ParticleList* GetParticles() override { return &physics->particles; }

    // Never empty.
    DS_SafePtr<ZQI_PtclSysPhys_RootPnt> physics;
};

// The base of every particle-making node: its population is of the points family.
class ZQI_PtclSysNode_Emitter : public ZQI_PtclSys_Node {
public:
    bool Save(DS_IOF_Archive& ar) override;
    // The population (outside the points family fails the load), its shape's restart hook,
    // then the node level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    void MultiplyWorldMatrix(D3DXMATRIX& m) override;
    void WorldToLocal(D3DXVECTOR3& point) override;
    void Reset() override;
    void Spawn(const ParticleList* parents) override;
    int Advance(float dt, const ParticleList* rootParticles) override;
    bool WantsDepthSort() override;
    ZQI_VGeom2D* GetEmissionShape() override;
    ParticleList* GetParticles() override;
    // The node's effects as a new transform, every transform restarted and applied once, then
    // the kinematic step unless the particle opts out.
    void InitNewborn(Particle& particle) override;

    ZQI_PtclSysPhys_Points* Population() const { return physics.Get(); }

    // Empty until the node is read or given one.
    DS_SafePtr<ZQI_PtclSysPhys_Points> physics;

protected:
    void SaveEmitterLevel(DS_IOF_Archive& ar);
    // The children of newborns, then their sum of items.
    int AdvanceChildren(float dt, const ParticleList* rootParticles);
};

// An emitter whose particles follow a curve: newborns of a frame keep only what the track
// population gives them and seed no children.
class ZQI_PtclSysNode_Track : public ZQI_PtclSysNode_Emitter {
public:
    ZQI_PtclSysNode_Track();

    bool Save(DS_IOF_Archive& ar) override;
    // The emitter level's header, then that level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    int Advance(float dt, const ParticleList* rootParticles) override;
};
