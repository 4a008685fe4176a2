/*
 * Implements the builder tree's node behaviour: saving and reading nodes, placing them in the
 * world, and stepping, seeding and drawing their particles. Saving nests headers: a subclass
 * writes its own header and population before the shared node level, and reading takes them back
 * in the same order. Each frame the root steps its single particle. Every emitter then steps its
 * population, sets up and seals its particles, seeds its children from that frame's newborns and
 * passes the root's particles on down. Restart hooks on an emission shape call Restart, which
 * empties and re-seeds a subtree from its parent's particles.
 */
#include "particles/trees/tree_nodes.h"

#include <memory>

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "framework/params/param_io.h"
#include "geometry/shapes/shape.h"
#include "particles/engine/populations/track_populations.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/transform.h"

namespace {

// A stored record is at least its class name's marker and length and its version.
constexpr std::uint64_t kMinRecordBytes = 8;

// A stored count that fits the bytes left; a negative one fails the load.
std::uint32_t ReadRecordCount(DS_IOF_Archive& ar)
{
    // A negative value cast straight to unsigned would become a count above two billion, so it is
    // rejected before the cast.
    const std::int32_t count = ar.ReadInt();
    if (count < 0) throw DS_Error(u"negative record count in a particle tree");
    // Each record takes at least kMinRecordBytes, so a count that cannot fit the bytes left is
    // refused before any loop runs; 20 records need at least 160 bytes.
    ar.CheckCount(std::uint64_t(count), kMinRecordBytes);
    return std::uint32_t(count);
}

template <class T>
std::unique_ptr<T> ReadRequired(DS_IOF_Archive& ar, const char16_t* what)
{
    // ReadItemAs yields null when the stored class is not a T; turning that into an error spares
    // every caller a null check.
    std::unique_ptr<T> item = ar.ReadItemAs<T>();
    if (!item) throw DS_Error(zqi_string(u"a particle tree holds another class where it needs ") + what);
    return item;
}

template <class X>
void Append(ZQI_SmartVectorPtr<X>& list, X* item)
{
    // The list takes the pointer and the new item becomes the selection, so after the fourth push
    // the selection is 3; listeners hear of each item separately.
    list.value.emplace_back(item);
    list.selection.value = static_cast<int>(list.value.size()) - 1;
    list.NotifyChanged(nullptr);
}

D3DXMATRIX Translation(const D3DXVECTOR3& v)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, v.x, v.y, v.z);
    return t;
}

}  // namespace

// ---- node base ----

ZQI_PtclSys_Node::ZQI_PtclSys_Node() { controls.owner = this; }

ZQI_PtclSys_Node::~ZQI_PtclSys_Node()
{
    // The restart hooks call back into this node: they go before anything else.
    controls.Clear();
    // Children still pointing here lose the pointer, so a child that is still reachable after this
    // node is gone cannot walk up into it through MultiplyWorldMatrix or Restart.
    for (auto& child : children.value)
        if (child && child->parent == this) child->parent = nullptr;
}

bool ZQI_PtclSys_Node::Save(DS_IOF_Archive& ar)
{
    SaveNodeLevel(ar);
    return true;
}

void ZQI_PtclSys_Node::SaveNodeLevel(DS_IOF_Archive& ar)
{
    // Version 2 adds the attachment name and the effects after the children; Read skips both for
    // version 1 records.
    ar.WriteClassHeader(u"ZQI_PtclSys_Node", 2);
    ar.WriteWString(name);
    ar.WriteInt(static_cast<std::int32_t>(children.value.size()));
    // Each child writes its own headers, so children of different classes can share one list.
    for (auto& child : children.value) child->Save(ar);
    // The attachment name is always written empty, keeping the version 2 layout that Read expects.
    ar.WriteWString(zqi_string());
    ar.WriteInt(static_cast<std::int32_t>(effects.value.size()));
    for (auto& effect : effects.value) effect->Save(ar);
}

void ZQI_PtclSys_Node::ReadNodeLevel(DS_IOF_Archive& ar)
{
    // The version comes from the header just read, so the body is read with the layout it was
    // saved in.
    const std::uint32_t version = ar.ReadClassHeader();
    Read(ar, version);
}

bool ZQI_PtclSys_Node::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ar.ReadWString(name);
    const std::uint32_t childCount = ReadRecordCount(ar);
    for (std::uint32_t i = 0; i < childCount; ++i)
        Append(children, ReadRequired<ZQI_PtclSys_Node>(ar, u"a node").release());
    // Parents are set in one pass, after every child is in the list.
    for (auto& child : children.value) child->parent = this;
    if (version > 1) {
        // Nothing is ever attached: the name is read and dropped.
        (void)ar.ReadWString();
        const std::uint32_t effectCount = ReadRecordCount(ar);
        for (std::uint32_t i = 0; i < effectCount; ++i) {
            std::unique_ptr<ZQI_ParticlSystem_Effect> effect = ReadRequired<ZQI_ParticlSystem_Effect>(ar, u"an effect");
            // Effects past the cap are still read in full, so the archive stays in step for what
            // follows, and the unique_ptr frees each dropped one; with 70 stored, 64 are kept and
            // 6 freed.
            if (effects.value.size() < kMaxNodeEffects) Append(effects, effect.release());
        }
    }
    return true;
}

void ZQI_PtclSys_Node::SealWorldMatrices(ParticleList& particles)
{
    // Null entries are skipped.
    for (const DS_SafePtr<Particle>& p : particles)
        if (p) p->SealWorldMatrix();
}

void ZQI_PtclSys_Node::MultiplyWorldMatrix(D3DXMATRIX& m)
{
    // The recursion climbs to the top first, so ancestors' placements enter m before this node's
    // own.
    if (parent) parent->MultiplyWorldMatrix(m);
}

void ZQI_PtclSys_Node::WorldToLocal(D3DXVECTOR3& point)
{
    // Subclasses remove their own offset before handing the point up, the reverse of the order
    // MultiplyWorldMatrix uses.
    if (parent) parent->WorldToLocal(point);
}

void ZQI_PtclSys_Node::LoadResources(ZQI_PtclSys_Constructor& description)
{
    for (auto& child : children.value) child->LoadResources(description);
}

void ZQI_PtclSys_Node::Reset()
{
    // Subclasses empty their own population before calling this, so a whole subtree is emptied top
    // down.
    for (auto& child : children.value) child->Reset();
}

void ZQI_PtclSys_Node::Spawn(const ParticleList* parents)
{
    for (auto& child : children.value) child->Spawn(parents);
}

// A plain node steps nothing and asks for no draw items.
int ZQI_PtclSys_Node::Advance(float, const ParticleList*) { return 0; }

void ZQI_PtclSys_Node::BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex)
{
    // Last to first, as in Draw, because both walks move the same drawIndex; changing one order
    // without the other pairs items with the wrong node.
    for (auto it = children.value.rbegin(); it != children.value.rend(); ++it) (*it)->BuildDrawItems(object, drawIndex);
}

void ZQI_PtclSys_Node::Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft)
{
    for (auto it = children.value.rbegin(); it != children.value.rend(); ++it)
        (*it)->Draw(object, drawIndex, compositor, layersLeft);
}

int ZQI_PtclSys_Node::BackgroundPassCount()
{
    int passes = 0;
    // The sum is taken over the same reversed walk that Draw uses.
    for (auto it = children.value.rbegin(); it != children.value.rend(); ++it) passes += (*it)->BackgroundPassCount();
    return passes;
}

// The question goes up through the ancestors until one says yes; a parentless node says no.
bool ZQI_PtclSys_Node::WantsDepthSort() { return parent && parent->WantsDepthSort(); }

bool ZQI_PtclSys_Node::WatchForRestart(ZQI_VGeom2D* source)
{
    // Old hooks are dropped first, so a node follows at most one source, and a null source leaves
    // it following none.
    controls.Clear();
    // From now on, a change to the source's parameters calls Restart on this node.
    if (source) source->LinkParamsToNode(controls, &ZQI_PtclSys_Node::Restart);
    return true;
}

void ZQI_PtclSys_Node::Restart()
{
    // Reset runs before Spawn, so re-seeding never adds to particles that are already there.
    Reset();
    // A node without a parent is re-seeded with null parents.
    Spawn(parent ? parent->GetParticles() : nullptr);
}

// ---- root ----

ZQI_PtclSysNode_Root::ZQI_PtclSysNode_Root(const D3DXVECTOR3& position)
    : physics(new ZQI_PtclSysPhys_RootPnt(position))
{
}

bool ZQI_PtclSysNode_Root::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Root", 1);
    physics->Save(ar);
    SaveNodeLevel(ar);
    return true;
}

bool ZQI_PtclSysNode_Root::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // The root population comes first in the stored record, ahead of the node level's own header.
    physics = DS_SafePtr<ZQI_PtclSysPhys_RootPnt>(ReadRequired<ZQI_PtclSysPhys_RootPnt>(ar, u"a root population").release());
    ReadNodeLevel(ar);
    return true;
}

void ZQI_PtclSysNode_Root::MultiplyWorldMatrix(D3DXMATRIX& m)
{
    ZQI_PtclSys_Node::MultiplyWorldMatrix(m);
    // The particle sits at base position plus offset; for example, position (1,2,0) with offset
    // (0,0,5) translates by (1,2,5).
    m = m * Translation(physics->position.value + physics->positionOffset);
}

void ZQI_PtclSysNode_Root::WorldToLocal(D3DXVECTOR3& point)
{
    point -= physics->position.value + physics->positionOffset;
    ZQI_PtclSys_Node::WorldToLocal(point);
}

void ZQI_PtclSysNode_Root::Spawn(const ParticleList*)
{
    for (auto& child : children.value) child->Spawn(&physics->particles);
}

int ZQI_PtclSysNode_Root::Advance(float dt, const ParticleList*)
{
    // With null parents the root population steps its lone particle on its own.
    physics->Update(nullptr, dt);
    // Sealed before the children step, so the root's matrix stands while the rest of the tree
    // moves.
    SealWorldMatrices(physics->particles);
    int items = 0;
    // The root's particles go to every child as rootParticles, and emitters pass the same list
    // further down.
    for (auto& child : children.value) items += child->Advance(dt, &physics->particles);
    return items;
}

// ---- emitter ----

bool ZQI_PtclSysNode_Emitter::Save(DS_IOF_Archive& ar)
{
    SaveEmitterLevel(ar);
    return true;
}

void ZQI_PtclSysNode_Emitter::SaveEmitterLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Emitter", 1);
    physics->Save(ar);
    SaveNodeLevel(ar);
}

bool ZQI_PtclSysNode_Emitter::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(ReadRequired<ZQI_PtclSysPhys_Points>(ar, u"a point population").release());
    // The hook is set as soon as the population exists; a population without a shape gets none.
    if (ZQI_VGeom2D* shape = physics->Shape()) WatchForRestart(shape);
    ReadNodeLevel(ar);
    return true;
}

void ZQI_PtclSysNode_Emitter::MultiplyWorldMatrix(D3DXMATRIX& m)
{
    ZQI_PtclSys_Node::MultiplyWorldMatrix(m);
    // Without a population or a shape, no translation is added.
    if (ZQI_VGeom2D* shape = GetEmissionShape()) {
        D3DXVECTOR3 centre;
        // Centre fills the local vector and returns a pointer to it, which is dereferenced at
        // once.
        m = m * Translation(*shape->Centre(&centre));
    }
}

void ZQI_PtclSysNode_Emitter::WorldToLocal(D3DXVECTOR3& point)
{
    if (ZQI_VGeom2D* shape = GetEmissionShape()) {
        D3DXVECTOR3 centre;
        point -= *shape->Centre(&centre);
    }
    ZQI_PtclSys_Node::WorldToLocal(point);
}

void ZQI_PtclSysNode_Emitter::Reset()
{
    // The node's own population is emptied first, then the base resets the children.
    if (physics) physics->Clear();
    ZQI_PtclSys_Node::Reset();
}

void ZQI_PtclSysNode_Emitter::Spawn(const ParticleList* parents)
{
    // Without a population nothing is born, so the children are not seeded either.
    if (!physics) return;
    // Only these newborns, not the whole population, seed the children.
    const ParticleList newborns = physics->SpawnFor(parents);
    for (const DS_SafePtr<Particle>& p : newborns)
        if (p) InitNewborn(*p);
    for (auto& child : children.value) child->Spawn(&newborns);
}

int ZQI_PtclSysNode_Emitter::AdvanceChildren(float dt, const ParticleList* rootParticles)
{
    int items = 0;
    for (auto& child : children.value) items += child->Advance(dt, rootParticles);
    return items;
}

int ZQI_PtclSysNode_Emitter::Advance(float dt, const ParticleList* rootParticles)
{
    if (physics) {
        // Update returns just this frame's newborns; the whole population stays in
        // physics->particles.
        const ParticleList newborns = physics->Update(rootParticles, dt);
        for (const DS_SafePtr<Particle>& p : newborns)
            if (p) InitNewborn(*p);
        SealWorldMatrices(physics->particles);
        // Children are seeded from the newborns before they advance, so their first particles step
        // in this same frame.
        for (auto& child : children.value) child->Spawn(&newborns);
    }
    // Children advance even without a population, and they get the root particles unchanged, not
    // this node's particles.
    return AdvanceChildren(dt, rootParticles);
}

bool ZQI_PtclSysNode_Emitter::WantsDepthSort()
{
    if (ZQI_PtclSys_Node::WantsDepthSort()) return true;
    return physics && physics->WantsDepthSort();
}

ZQI_VGeom2D* ZQI_PtclSysNode_Emitter::GetEmissionShape() { return physics ? physics->Shape() : nullptr; }

ParticleList* ZQI_PtclSysNode_Emitter::GetParticles() { return physics ? &physics->particles : nullptr; }

void ZQI_PtclSysNode_Emitter::InitNewborn(Particle& particle)
{
    // The shape given is the parent node's emission shape, or null when there is no parent or it
    // has none.
    AttachTransform<PtclTr_EffectsVector>(particle, &effects.value, parent ? parent->GetEmissionShape() : nullptr);
    RestartTransforms(particle);
    // The kinematic transform is attached last, after the restart.
    if (!particle.HasFlag(kParticleNoKinematic)) AttachTransform<PtclTr_Kinematic>(particle);
}

// ---- track ----

ZQI_PtclSysNode_Track::ZQI_PtclSysNode_Track() { physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new ZQI_PtclSysPhys_Track()); }

bool ZQI_PtclSysNode_Track::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysNode_Track", 1);
    SaveEmitterLevel(ar);
    return true;
}

bool ZQI_PtclSysNode_Track::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // The record holds the emitter header after the track's, so the emitter's version, not the
    // track's, picks the emitter layout.
    const std::uint32_t version = ar.ReadClassHeader();
    return ZQI_PtclSysNode_Emitter::Read(ar, version);
}

int ZQI_PtclSysNode_Track::Advance(float dt, const ParticleList* rootParticles)
{
    // The track's newborns keep only what its population gives them.
    if (physics) {
        (void)physics->Update(rootParticles, dt);
        SealWorldMatrices(physics->particles);
    }
    return AdvanceChildren(dt, rootParticles);
}
